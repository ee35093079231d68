// One audio file of a music library (FLAC, MP3, Ogg Vorbis, Opus, MP4/M4A, WAV) as its tags
// and audio header describe it, read through TagLib. TagLib gives every format's tags as one
// property map with common names (ID3's TPE2 and MP4's aART are both ALBUMARTIST, ID3's
// USLT and MP4's lyrics atom are both LYRICS); what discorb-import takes from a file is made
// from that map alone (TagsFromProperties), so that every format is read by the same rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <taglib/tpropertymap.h>

namespace discorb {

// What one file says, in UTF-8, each text with the blanks around it dropped; empty when the
// file does not say.
struct AudioTags {
  std::string title;
  std::string artist;
  std::string album;
  std::string album_artist;
  std::string track_number;  // as tagged: "3", "3/12"
  std::string track_total;   // TRACKTOTAL or TOTALTRACKS, when the number holds none
  std::string disc_number;   // "1", "1/2"
  std::string disc_total;
  std::string year;          // the year of the date ("1999" of "1999-04-01")
  std::string genre;
  std::string label;
  std::string catalogue_number;
  std::string lyrics;
  bool compilation = false;  // the compilation flag (iTunes' cpil, TCMP, COMPILATION=1)
  int64_t length_ms = 0;     // 0: no audio, or none that TagLib can measure
};

// True for the names of the audio files that a library holds (by extension).
bool IsAudioFileName(std::string_view name);

// The tags of a property map, as TagLib gives it for any format.
AudioTags TagsFromProperties(const TagLib::PropertyMap& properties);

// Reads one file. False with *problem set when TagLib cannot read it as audio (damaged, or
// not of a format it knows).
bool ReadAudioFile(const std::string& path, AudioTags* tags, std::string* problem);

// The length of a file's audio in milliseconds, as TagLib measures it; nothing when TagLib
// cannot read the file or measures no length.
std::optional<int64_t> AudioFileMilliseconds(const std::string& path);

// A tagged number such as "3" or "3/12": its number (0 when none) and, after "/", its total.
int TaggedNumber(std::string_view text, int* total = nullptr);

}  // namespace discorb
