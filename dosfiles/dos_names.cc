// Resolution walks the name one component at a time. A component that exists exactly is
// taken as it is; otherwise the directory reached so far is listed and the first entry equal
// to it ignoring ASCII letter case is taken (the smallest by byte order when several differ
// only in case, so the choice does not depend on the order of the directory). Once a
// component is missing, the rest of the name is kept as given.
#include "dosfiles/dos_names.h"

#include <algorithm>
#include <vector>

namespace discorb {

namespace {

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir == "/") return "/" + name;
  return dir + "/" + name;
}

// The entry of `dir` to use for `name`, or "" when there is none.
std::string FindEntry(FileSystem& fs, const std::string& dir, const std::string& name) {
  HostFileInfo info;
  if (fs.Stat(Join(dir, name), &info) == 0) return name;
  std::vector<std::string> names;
  if (fs.ListDirectory(dir.empty() ? "." : dir, &names) != 0) return "";
  std::string best;
  for (const std::string& candidate : names) {
    if (SameIgnoringCase(candidate, name) && (best.empty() || candidate < best)) {
      best = candidate;
    }
  }
  return best;
}

}  // namespace

std::string ResolveDosName(FileSystem& fs, std::string_view dos_name) {
  std::string name(dos_name);
  std::replace(name.begin(), name.end(), '\\', '/');
  std::string resolved = name.size() > 0 && name[0] == '/' ? "/" : "";
  bool found = true;  // every component so far exists
  size_t start = 0;
  while (start < name.size()) {
    size_t slash = std::min(name.find('/', start), name.size());
    std::string component = name.substr(start, slash - start);
    start = slash + 1;
    if (component.empty()) continue;
    if (found && component != "." && component != "..") {
      std::string entry = FindEntry(fs, resolved, component);
      if (entry.empty()) {
        found = false;
      } else {
        component = entry;
      }
    }
    resolved = Join(resolved, component);
  }
  return resolved.empty() ? "." : resolved;
}

bool AnyDosNameExists(FileSystem& fs, std::initializer_list<std::string_view> names) {
  std::vector<std::string> entries;
  if (fs.ListDirectory(".", &entries) != 0) return true;
  for (const std::string& entry : entries) {
    for (std::string_view name : names) {
      if (SameIgnoringCase(entry, name)) return true;
    }
  }
  return false;
}

std::string DirectoryOf(const std::string& host_path) {
  size_t slash = host_path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host_path.substr(0, slash);
}

}  // namespace discorb
