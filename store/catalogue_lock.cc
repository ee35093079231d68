// The catalogue's lock on its directory; see catalogue_lock.h for why it is not on a file.
#include "store/catalogue_lock.h"

#include "store/file_names.h"

namespace discorb {

bool CatalogueLock::Take() {
  if (lock_.IsOpen()) return true;
  // The directory is the one the data file is found in.
  return LockDirectoryOf(files_, DataFileName, &lock_) != Status::LockViolation;
}

std::string CatalogueLock::Holder() const { return DirectoryLockHolderOf(files_, DataFileName); }

void CatalogueLock::Release() {
  // The handle was only locked, never written: its close cannot lose anything.
  static_cast<void>(lock_.Close());
}

}  // namespace discorb
