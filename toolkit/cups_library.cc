// Opening libcups and finding its functions (see cups_library.h).
#include "toolkit/cups_library.h"

#include <dlfcn.h>

namespace discorb {
namespace {

// Finds `name` in the library and stores it in `function`; false when it is missing.
template <typename Function>
bool Find(void* handle, const char* name, Function* function) {
  // dlsym gives an untyped address, and Function is deduced from the field passed in, so the
  // signature declared in CupsLibrary is the only one applied: a wrong one there would still
  // compile.
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) return false;
  *function = reinterpret_cast<Function>(symbol);
  return true;
}

}  // namespace

bool LoadCupsLibrary(const std::string& soname, CupsLibrary* library) {
  // RTLD_NOW resolves the library's undefined symbols here, so one that cannot be resolved fails
  // the load instead of a later call in mid-job; RTLD_LOCAL keeps its names out of the lookup for
  // libraries loaded afterwards.
  void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return false;
  CupsLibrary& l = *library;
  // The chain stops at the first missing name, leaving the fields after it as they were.
  const bool found =
      Find(handle, "httpConnect2", &l.httpConnect2) && Find(handle, "httpClose", &l.httpClose) &&
      Find(handle, "cupsServer", &l.cupsServer) && Find(handle, "ippPort", &l.ippPort) &&
      Find(handle, "cupsEncryption", &l.cupsEncryption) &&
      Find(handle, "cupsGetDefault2", &l.cupsGetDefault2) &&
      Find(handle, "ippNewRequest", &l.ippNewRequest) &&
      Find(handle, "ippAddString", &l.ippAddString) &&
      Find(handle, "ippAddStrings", &l.ippAddStrings) &&
      Find(handle, "cupsDoRequest", &l.cupsDoRequest) &&
      Find(handle, "ippGetStatusCode", &l.ippGetStatusCode) &&
      Find(handle, "ippFindAttribute", &l.ippFindAttribute) &&
      Find(handle, "ippGetCount", &l.ippGetCount) &&
      Find(handle, "ippGetString", &l.ippGetString) &&
      Find(handle, "ippGetInteger", &l.ippGetInteger) &&
      Find(handle, "ippGetBoolean", &l.ippGetBoolean) &&
      Find(handle, "ippDelete", &l.ippDelete) &&
      Find(handle, "cupsCreateJob", &l.cupsCreateJob) &&
      Find(handle, "cupsStartDocument", &l.cupsStartDocument) &&
      Find(handle, "cupsWriteRequestData", &l.cupsWriteRequestData) &&
      Find(handle, "cupsFinishDocument", &l.cupsFinishDocument) &&
      Find(handle, "cupsCancelJob2", &l.cupsCancelJob2) &&
      Find(handle, "cupsLastError", &l.cupsLastError);
  if (!found) {
    // Fields already filled now point into a closed library and must not be called;
    // CupsPrinter::LibraryLoaded records -1 and does not try again.
    dlclose(handle);
    return false;
  }
  // Set only after every lookup succeeded.
  l.handle = handle;
  return true;
}

}  // namespace discorb
