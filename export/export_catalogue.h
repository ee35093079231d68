// discorb-export: the catalogue as CSV, JSON or plain text on an output stream, in UTF-8.
// The catalogue is opened read-only and without the single-writer lock, exactly as
// "discorb -l" opens it, so that a catalogue on read-only media, or one that a discorb is
// changing at the moment, can be exported; nothing is written, not even a missing index.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "store/store.h"

namespace discorb {

enum class ExportFormat { Csv, Json, Text };

struct ExportOptions {
  ExportFormat format = ExportFormat::Csv;
  std::optional<bool> by_artist;  // the order asked for; otherwise the index's own
  std::string dir = ".";          // the catalogue's directory, for messages
};

// Exit statuses of discorb-export.
constexpr int ExportOk = 0;
constexpr int ExportFailed = 1;  // the catalogue cannot be opened, or the output written
constexpr int ExportUsage = 2;

// The same words discorb ends with when the catalogue cannot be opened.
inline constexpr std::string_view MissingDataMessage =
    "Program terminated due to missing or corrupted data files.";

int ExportCatalogue(Store& store, const ExportOptions& options, std::ostream& out,
                    std::ostream& err);

// The writers, each over the CDs of an open catalogue in index order.
void WriteCsv(Store& store, std::ostream& out);
void WriteJson(Store& store, std::ostream& out);
void WriteText(Store& store, std::ostream& out);

// A track's time in seconds: the stored 16 bits without a sign (0 = no time entered), so
// that a damaged or converted time past 32767 seconds is never negative.
int TrackSeconds(const TrackRecord& track);
// A track time as minutes and seconds, "3:07"; empty for 0 (no time entered).
std::string MinutesSeconds(int seconds);

// The artist as discorb shows it: "VARIOUS ARTISTS" for a compilation.
std::string ShownArtist(const CdRecord& cd);

// Calls visit(k) with the current CD read for each index number k in turn.
template <typename Visit>
void ForEachCd(Store& store, Visit visit) {
  for (int k = 1; k <= store.Index.IndexCount; ++k) {
    ReadCdRecord(store, store.DataFileHandle, store.Index.Position(k));
    visit(k);
  }
}

}  // namespace discorb
