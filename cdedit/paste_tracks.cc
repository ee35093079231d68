// Pasting tagged tracks: when the CD editor is left with tracks tagged, a short block (the
// CD's artist and title, the tagged tracks in track order, on a compilation each with its
// artist, and an empty line) is added to the end of a text file, "TRACKS.TXT" unless the
// user names another, or sent to the printer when the name begins with "PRN". Blocks from
// several CDs thus collect in one file, e.g. to plan a compilation tape.
#include <string>
#include <utility>

#include "cdedit/paste_tracks.h"

#include "cdedit/cdedit.h"
#include "toolkit/field_editors.h"
#include "toolkit/messages.h"
#include "toolkit/printer_output.h"

namespace discorb {
namespace {

constexpr std::string_view DefaultTextFile = "TRACKS.TXT";

void WriteBlock(CdEdit& ed, const TrackTags& tags, TextOutput& out) {
  const CdRecord& cd = ed.store.Cd;
  out.WriteLine(cd.VariousArtists ? VariousArtistsText : cd.Artist.View());
  out.WriteLine(cd.Title.View());
  for (int t = 1; t <= ed.store.TrackCount; ++t) {
    if (!tags[static_cast<size_t>(t - 1)]) continue;
    out.WriteLine(FormatTrackLine(ed, t));
    if (cd.VariousArtists) out.WriteLine(TrackArtistLine(cd.Track(t)));
  }
  out.WriteLine("");
}

// Opens the named file for adding at its end, creating it when it does not exist; never
// one of the catalogue's own files, which a block of text would damage. *end is where the
// file ended, -1 when it is created here.
FileStatus OpenForAppending(FileServices& files, std::string_view name, ScopedFile* file,
                            int64_t* end) {
  *end = -1;
  if (IsCatalogueFile(name)) return Status::AccessDenied;
  FileStatus status = OpenFile(files, name, OpenMode{}, file);
  if (status == Status::FileNotFound) return CreateFile(files, name, FileAttributes{}, file);
  if (status != Status::Ok) return status;
  status = SeekFile(files, *file, 0, 2, end);
  // The seek's status is the one to tell; the file, not written to, goes.
  if (status != Status::Ok) *file = ScopedFile();
  return status;
}

// A block that did not reach the disk whole (a full disk) is taken back, so that the file
// holds no part of it: a file made for it goes, another is cut back to where it ended.
// Best effort: the failure the user is told of is the write's.
void TakeBackBlock(FileServices& files, std::string_view name, int64_t end) {
  if (end < 0) {
    (void)DeleteFile(files, name);
    return;
  }
  ScopedFile file;
  if (OpenFile(files, name, OpenMode{}, &file) != Status::Ok) return;
  if (TruncateFile(files, file, static_cast<uint64_t>(end)) == Status::Ok) {
    (void)FlushFile(files, file);
  }
  (void)file.Close();
}

}  // namespace

std::string TrackArtistLine(const TrackRecord& track) {
  std::string line = "         By: ";
  line += track.Artist.Length > 0 ? track.Artist.View() : std::string_view("NONE SPECIFIED");
  return line;
}

void PasteTaggedTracks(CdEdit& ed, const TrackTags& tags) {
  Toolkit& tk = ed.tk;
  Beep(tk);
  for (;;) {
    if (!PromptForText(tk, "Enter Text File name", ed.TextFileName, DefaultTextFile)) return;
    const std::string name = ed.TextFileName.Text();
    if (NamesPrinter(ed.TextFileName)) {
      ShowMessage(tk, "Please align paper to top of form and press a key when ready.");
      if (WaitForKey(tk) == Key::Esc) return;
      if (WaitForPrinter(tk, PrintContent::PcText) != PrinterWait::Ready) return;
      TextOutput out = TextOutput::ToPrinter(tk, PrintContent::PcText);
      WriteBlock(ed, tags, out);
      (void)out.Finish();  // errors on the printer are not reported
      return;
    }
    ShowMessage(tk, "Pasting marked tracks to " + name);
    ScopedFile file;
    int64_t end = -1;
    if (OpenForAppending(tk.files, name, &file, &end) == Status::Ok) {
      TextOutput out = TextOutput::ToFile(tk, std::move(file));
      WriteBlock(ed, tags, out);
      // A block that did not reach the disk whole is taken back and not passed over in
      // silence.
      const FileStatus written = out.Finish();
      if (written != Status::Ok) TakeBackBlock(tk.files, name, end);
      (void)ReportFileError(tk, written, name);
      return;
    }
    ShowMessage(tk, "Error opening " + name + ", press any key to continue or Esc to cancel.");
    if (WaitForKey(tk) == Key::Esc) return;
  }
}

}  // namespace discorb
