// The CD editor's F4: the current track's lyric file in the user's text editor
// (edit_lyrics.cc). The choice of the editor and its command line, apart for tests.
#pragma once

#include <string>
#include <vector>

namespace discorb {

struct EditorState;

// The editor to run: $VISUAL, else $EDITOR (unset or empty skips one), else
// "sensible-editor" when it is installed, else "vi".
std::string LyricEditorCommand(const char* visual, const char* editor, bool sensible_editor);
// The command line that runs `command` on `file` through the shell.
std::vector<std::string> LyricEditorArguments(const std::string& command, const std::string& file);

// F4: refused in read-only mode; else the lyric file (made when missing) in the editor.
void EditLyrics(EditorState& s);

}  // namespace discorb
