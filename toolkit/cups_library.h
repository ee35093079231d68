// libcups, loaded when the program first prints. Linking it would load it, and through it some
// thirty libraries (Kerberos, TLS, service discovery, D-Bus), at every start of the program,
// though most runs print nothing; so the library is opened with dlopen when a print
// operation first asks for the printer, and only the few functions printing uses are looked
// up in it. The declarations below are our own, made from the CUPS programming manual: the
// library's types stay opaque, its enumerations are passed as int (which is what C passes
// for them) and the constants are the numbers the IPP standard gives.
#pragma once

#include <cstddef>
#include <string>

namespace discorb {

struct CupsHttp;       // http_t: a connection to the CUPS server
struct CupsIpp;        // ipp_t: an IPP request or response
struct CupsAttribute;  // ipp_attribute_t: one attribute of a response

// cups_option_t: one job option, a name and its value.
struct CupsOption {
  char* name;
  char* value;
};

namespace Ipp {
constexpr int GetPrinterAttributes = 0x000B;  // operation
constexpr int OperationGroup = 0x01;          // attribute group
constexpr int AnyTag = 0x00;                  // value tags
constexpr int KeywordTag = 0x44;
constexpr int UriTag = 0x45;
constexpr int StatusOk = 0x0000;              // status codes
constexpr int StatusNotFound = 0x0406;        // client-error-not-found
constexpr int FirstErrorStatus = 0x0400;      // client errors, then server errors
constexpr int HttpContinue = 100;             // HTTP status
}  // namespace Ipp

// The functions, found by name in the library.
struct CupsLibrary {
  CupsHttp* (*httpConnect2)(const char* host, int port, void* addrlist, int family,
                            int encryption, int blocking, int msec, int* cancel);
  void (*httpClose)(CupsHttp* http);
  const char* (*cupsServer)();
  int (*ippPort)();
  int (*cupsEncryption)();
  const char* (*cupsGetDefault2)(CupsHttp* http);
  CupsIpp* (*ippNewRequest)(int op);
  CupsAttribute* (*ippAddString)(CupsIpp* ipp, int group, int value_tag, const char* name,
                                 const char* language, const char* value);
  CupsAttribute* (*ippAddStrings)(CupsIpp* ipp, int group, int value_tag, const char* name,
                                  int num_values, const char* language,
                                  const char* const* values);
  CupsIpp* (*cupsDoRequest)(CupsHttp* http, CupsIpp* request, const char* resource);
  int (*ippGetStatusCode)(CupsIpp* ipp);
  CupsAttribute* (*ippFindAttribute)(CupsIpp* ipp, const char* name, int value_tag);
  int (*ippGetCount)(CupsAttribute* attribute);
  const char* (*ippGetString)(CupsAttribute* attribute, int element, const char** language);
  int (*ippGetInteger)(CupsAttribute* attribute, int element);
  int (*ippGetBoolean)(CupsAttribute* attribute, int element);
  void (*ippDelete)(CupsIpp* ipp);
  int (*cupsCreateJob)(CupsHttp* http, const char* name, const char* title, int num_options,
                       CupsOption* options);
  int (*cupsStartDocument)(CupsHttp* http, const char* name, int job_id, const char* docname,
                           const char* format, int last_document);
  int (*cupsWriteRequestData)(CupsHttp* http, const char* buffer, size_t length);
  int (*cupsFinishDocument)(CupsHttp* http, const char* name);
  int (*cupsCancelJob2)(CupsHttp* http, const char* name, int job_id, int purge);
  int (*cupsLastError)();

  // The library stays loaded for the rest of the run once it is opened: closing it would
  // gain nothing and could run its clean-up twice at exit.
  void* handle = nullptr;
};

// The soname of libcups 2.
inline constexpr const char* CupsLibraryName = "libcups.so.2";

// Opens the library and finds every function; false when the library or one of the
// functions is missing (then printing through CUPS is unavailable).
bool LoadCupsLibrary(const std::string& soname, CupsLibrary* library);

}  // namespace discorb
