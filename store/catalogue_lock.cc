// The catalogue's lock on its directory; see catalogue_lock.h for why it is not on a file.
#include "store/catalogue_lock.h"

#include "store/file_names.h"

namespace discorb {

bool CatalogueLock::Take() {
  if (handle_ != NoFile) return true;
  // The directory is the one the data file is found in.
  return LockDirectoryOf(files_, DataFileName, &handle_) != Status::LockViolation;
}

void CatalogueLock::Release() {
  if (handle_ == NoFile) return;
  // The handle was only locked, never written: its close cannot lose anything.
  static_cast<void>(CloseFile(files_, handle_));
  handle_ = NoFile;
}

}  // namespace discorb
