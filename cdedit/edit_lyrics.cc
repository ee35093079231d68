// Writing a track's lyrics in the user's own text editor (F4 in the CD editor): $VISUAL, else
// $EDITOR, else sensible-editor where Debian's is installed, else vi, run through the shell as
// the other programs of a Linux system run them, with the lyric file's name as its argument
// (never as part of the command). The lyrics directory and the file are made when missing,
// so that any editor has a file to open; one that the user leaves empty is taken away again,
// so that no track gets a lyric mark for nothing. The terminal is handed to the editor and the
// CD screen shown whole again afterwards, with the track's mark as its file now stands; when
// that changes, the CD is written when the editor is left, so that the stored mark agrees.
#include "cdedit/edit_lyrics.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cdedit/editor_state.h"
#include "console/console.h"
#include "dosfiles/scoped_file.h"
#include "store/file_names.h"
#include "toolkit/messages.h"

namespace discorb {

namespace {

constexpr std::string_view LyricsDirectory = "lyrics";

// Whether `name` is an executable file in one of the PATH directories.
bool FoundOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    std::string directory(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (directory.empty()) directory = ".";
    if (access((directory + "/" + std::string(name)).c_str(), X_OK) == 0) return true;
  }
  return false;
}

bool FileExists(FileServices& files, std::string_view name) {
  DirectoryEntry entry;
  return FindFirstFile(files, name, FileAttributes{}, &entry) == Status::Ok;
}

bool FileIsEmpty(FileServices& files, std::string_view name) {
  DirectoryEntry entry;
  return FindFirstFile(files, name, FileAttributes{}, &entry) == Status::Ok && entry.Size == 0;
}

// Makes the lyrics directory and an empty lyric file where they are missing; false (the user
// told) when that fails. *created tells whether the file was made here.
bool MakeLyricFile(Toolkit& tk, const std::string& name, bool* created) {
  FileServices& files = tk.files;
  *created = false;
  if (FileExists(files, name)) return true;
  const FileStatus made = CreateDirectory(files, LyricsDirectory);
  if (made != Status::Ok && made != Status::FileExists) {
    ReportFileError(tk, made, LyricsDirectory);
    return false;
  }
  ScopedFile file;
  const FileStatus opened = CreateFile(files, name, FileAttributes{}, &file);
  if (!ReportFileError(tk, opened, name)) return false;
  if (!ReportFileError(tk, file.Close(), name)) return false;
  *created = true;
  return true;
}

}  // namespace

std::string LyricEditorCommand(const char* visual, const char* editor, bool sensible_editor) {
  if (visual != nullptr && *visual != '\0') return visual;
  if (editor != nullptr && *editor != '\0') return editor;
  return sensible_editor ? "sensible-editor" : "vi";
}

std::vector<std::string> LyricEditorArguments(const std::string& command,
                                              const std::string& file) {
  // The shell reads the command as the user wrote it (options included); the file comes as
  // the shell's first parameter, so that no character of its name is read as the shell's.
  return {"/bin/sh", "-c", "exec " + command + " \"$1\"", "sh", file};
}

void EditLyrics(EditorState& s) {
  if (!HasCurrentTrack(s)) return;
  CdEdit& ed = s.ed;
  Toolkit& tk = ed.tk;
  if (AccessDenied(tk, ed.store.ReadOnlyMode)) {
    ShowEditorHelp(s);
    return;
  }
  // A pending move keeps the moving track's file as tmp.lyr, and its renames need the numbers
  // between free: it is given up first, as deleting a track gives it up.
  if (s.Moving) CancelMove(s);
  // The name as the user sees it in the terminal (lyrics/AB1207.lyr).
  std::string name = LyricFileName(s.CurrentTrack, ed.store.Cd.Code, "lyr");
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  bool created = false;
  if (!MakeLyricFile(tk, name, &created)) {
    ShowEditorHelp(s);
    return;
  }
  const std::string command = LyricEditorCommand(std::getenv("VISUAL"), std::getenv("EDITOR"),
                                                 FoundOnPath("sensible-editor"));
  const int status =
      RunProgram(tk.console, LyricEditorArguments(command, HostPathOf(tk.files, name)));
  if (created && FileIsEmpty(tk.files, name)) static_cast<void>(DeleteFile(tk.files, name));
  TrackRecord& track = ed.store.Cd.Track(s.CurrentTrack);
  const bool has_lyrics = FileExists(tk.files, name);
  if (has_lyrics != track.HasLyrics) {
    track.HasLyrics = has_lyrics;
    s.Changed = true;
  }
  ShowEditorPage(s);
  // The shell's status for a command it could not find or run.
  if (status < 0 || status == 126 || status == 127) {
    Beep(tk);
    const std::string shown = command.size() <= 16 ? command : command.substr(0, 13) + "...";
    ShowMessage(tk, "The editor \"" + shown + "\" cannot be started, press any key to continue.");
    WaitForKey(tk);
  }
  ShowEditorHelp(s);
}

}  // namespace discorb
