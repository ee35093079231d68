// The single-writer lock of a catalogue. Every program that changes a catalogue (discorb,
// discorb-import, discorb-upgrade) holds it from before its first look at the files until it
// has let them go, and none changes a file while another holds it.
//
// The lock is taken on the directory that holds the catalogue, not on one of its files: the
// data and index files are replaced by renames (Optimize, the upgrade), and a lock on a file
// would stay with the file renamed away, letting a second writer open the new one. A lock on
// the directory needs no file of its own, so a catalogue copied from a DOS disk gets no new
// name beside its own, and none is left behind. Where the directory cannot be locked (a file
// system without locks for directories) the programs go on unguarded by it; discorb's lock
// on its open data file still keeps a second discorb away outside the renames.
#pragma once

#include "dosfiles/file_services.h"
#include "dosfiles/scoped_file.h"

namespace discorb {

class CatalogueLock {
 public:
  explicit CatalogueLock(FileServices& files) : files_(files) {}

  // Takes the lock of the catalogue in the current directory. False when another program
  // holds it; true when it is held now, or when the directory cannot be locked at all.
  [[nodiscard]] bool Take();
  // Lets the lock go (nothing when it is not held).
  void Release();
  // After Take failed: who holds the lock ("discorb (process 1234)"), where the host can
  // tell; empty otherwise.
  std::string Holder() const;

 private:
  FileServices& files_;
  ScopedFile lock_;  // closed, the lock goes
};

}  // namespace discorb
