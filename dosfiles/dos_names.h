// DOS names on a case-sensitive host: "\" separates directories, and an existing file or
// directory is found whatever the letter case of its name, so that a catalogue copied from
// a DOS disk (ORB5.DAT, LYRICS\AB1207.LYR) opens. A name that does not exist keeps the
// letters the program gave it, inside the directory found case-blindly, so new files are
// created as the program forms their names.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "dosfiles/file_system.h"

namespace discorb {

std::string ResolveDosName(FileSystem& fs, std::string_view dos_name);

// Whether any of `names` (bare names in the current directory) exists, found as
// ResolveDosName finds names, with one listing of the directory for all of them.
// True also when the directory cannot be listed: the caller then looks for each.
bool AnyDosNameExists(FileSystem& fs, std::initializer_list<std::string_view> names);

// The directory holding a resolved host path ("." for a bare name).
std::string DirectoryOf(const std::string& host_path);

}  // namespace discorb
