// Opening the catalogue for an export and choosing the writer. A missing data file is not
// created (as discorb would for a new catalogue): there is nothing to export, and discorb's
// words for a catalogue it cannot open are given instead. An index that is missing or
// damaged is rebuilt in memory, as "discorb -l" does.
#include "export/export_catalogue.h"

#include <cstdio>

#include "dosfiles/cp437.h"

namespace discorb {

int TrackSeconds(const TrackRecord& track) { return static_cast<uint16_t>(track.Length); }

std::string MinutesSeconds(int seconds) {
  if (seconds <= 0) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

std::string ShownArtist(const CdRecord& cd) {
  return cd.VariousArtists ? std::string(VariousArtistsText) : Utf8FromCp437(cd.Artist.View());
}

int ExportCatalogue(Store& store, const ExportOptions& options, std::ostream& out,
                    std::ostream& err) {
  store.ReadOnlyMode = true;
  DirectoryEntry entry;
  CatalogueState state = CatalogueState::CatalogueUnusable;
  if (FindFirstFile(store.files, DataFileName, FileAttributes{}, &entry) == Status::Ok) {
    state = LoadCatalogue(store);
  }
  // In memory only: read-only, the rebuild writes nothing and cannot fail to.
  if (state == CatalogueState::IndexMissing) static_cast<void>(RebuildIndex(store));
  if (state == CatalogueState::CatalogueUnusable) {
    err << MissingDataMessage << "\n"
        << "discorb-export: no catalogue can be read in " << options.dir << "\n";
    return ExportFailed;
  }
  if (options.by_artist) SortIndex(store, *options.by_artist);
  switch (options.format) {
    case ExportFormat::Csv: WriteCsv(store, out); break;
    case ExportFormat::Json: WriteJson(store, out); break;
    case ExportFormat::Text: WriteText(store, out); break;
  }
  (void)store.DataFileHandle.Close();  // only read
  out.flush();
  if (!out) {
    err << "discorb-export: the output cannot be written\n";
    return ExportFailed;
  }
  return ExportOk;
}

}  // namespace discorb
