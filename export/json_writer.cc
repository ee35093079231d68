// JSON: an array of one object per CD, in index order, with its tracks. A track time of 0
// (none entered) is null in both "seconds" and "length". "artist" is the artist as discorb
// shows it; "stored_artist" the text as stored, which for a compilation begins with "#".
#include <nlohmann/json.hpp>

#include "dosfiles/cp437.h"
#include "export/export_catalogue.h"

namespace discorb {

namespace {

nlohmann::ordered_json CdObject(const Store& store, int k) {
  const CdRecord& cd = store.Cd;
  nlohmann::ordered_json tracks = nlohmann::ordered_json::array();
  for (int t = 1; t <= store.TrackCount; ++t) {
    const TrackRecord& track = cd.Track(t);
    nlohmann::ordered_json item = {{"number", t}, {"title", Utf8FromCp437(track.Title.View())}};
    if (cd.VariousArtists) item["artist"] = Utf8FromCp437(track.Artist.View());
    const int seconds = TrackSeconds(track);
    item["seconds"] = seconds > 0 ? nlohmann::ordered_json(seconds) : nlohmann::ordered_json(nullptr);
    item["length"] = seconds > 0 ? nlohmann::ordered_json(MinutesSeconds(seconds))
                                 : nlohmann::ordered_json(nullptr);
    item["lyrics"] = track.HasLyrics;
    tracks.push_back(std::move(item));
  }
  size_t last = cd.Comment.size();
  while (last > 0 && cd.Comment[last - 1].Length == 0) --last;
  nlohmann::ordered_json comment = nlohmann::ordered_json::array();
  for (size_t i = 0; i < last; ++i) comment.push_back(Utf8FromCp437(cd.Comment[i].View()));
  std::string code(cd.Code.data(), cd.Code.size());
  code.erase(code.find_last_not_of(' ') + 1);
  return {{"index", k},
          {"code", Utf8FromCp437(code)},
          {"artist", ShownArtist(cd)},
          {"stored_artist", Utf8FromCp437(cd.Artist.View())},
          {"title", Utf8FromCp437(cd.Title.View())},
          {"various_artists", cd.VariousArtists},
          {"tracks", std::move(tracks)},
          {"comment", std::move(comment)}};
}

}  // namespace

void WriteJson(Store& store, std::ostream& out) {
  // One CD at a time, so that memory stays small whatever the catalogue holds.
  out << "[";
  ForEachCd(store, [&](int k) {
    out << (k > 1 ? ",\n" : "\n") << CdObject(store, k).dump(2);
  });
  out << (store.Index.IndexCount > 0 ? "\n]\n" : "]\n");
}

}  // namespace discorb
