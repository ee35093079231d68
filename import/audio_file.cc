// Reading an audio file with TagLib's FileRef, which picks the format by the file's
// extension and, failing that, by its contents. The length is TagLib's audio properties'
// (the stream's header: FLAC's STREAMINFO, an MP3's Xing or VBRI frame, Ogg's last
// granule position, MP4's media header), read at TagLib's average accuracy.
#include "import/audio_file.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tfile.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace discorb {

namespace {

std::string Trimmed(const TagLib::String& value) {
  std::string text = value.to8Bit(true);
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The first value of the first of `keys` that the map holds and that is not empty.
std::string First(const TagLib::PropertyMap& properties, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    auto found = properties.find(key);
    if (found == properties.end()) continue;
    for (const TagLib::String& value : found->second) {
      std::string text = Trimmed(value);
      if (!text.empty()) return text;
    }
  }
  return {};
}

// Lyrics may come under LYRICS or, from an ID3 USLT frame with a description, under
// "LYRICS:description".
std::string Lyrics(const TagLib::PropertyMap& properties) {
  std::string lyrics = First(properties, {"LYRICS", "UNSYNCEDLYRICS"});
  for (auto it = properties.begin(); lyrics.empty() && it != properties.end(); ++it) {
    if (it->first.startsWith("LYRICS:")) {
      for (const TagLib::String& value : it->second) {
        if (lyrics.empty()) lyrics = Trimmed(value);
      }
    }
  }
  return lyrics;
}

// The year of a date: its first four digits when it begins with them, else the date.
std::string YearOf(const std::string& date) {
  if (date.size() >= 4 && std::all_of(date.begin(), date.begin() + 4,
                                      [](unsigned char c) { return std::isdigit(c) != 0; })) {
    return date.substr(0, 4);
  }
  return date;
}

bool IsSet(const std::string& flag) {
  std::string lower = flag;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == "1" || lower == "true" || lower == "yes";
}

}  // namespace

bool IsAudioFileName(std::string_view name) {
  std::string ext = std::filesystem::path(name).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* known : {".flac", ".mp3", ".ogg", ".oga", ".opus", ".m4a", ".mp4", ".wav"}) {
    if (ext == known) return true;
  }
  return false;
}

int TaggedNumber(std::string_view text, int* total) {
  auto number = [](std::string_view digits) {
    int n = 0;
    size_t i = digits.find_first_not_of(' ');
    for (; i < digits.size() && std::isdigit(static_cast<unsigned char>(digits[i])) && n < 100000;
         ++i) {
      n = n * 10 + (digits[i] - '0');
    }
    return n;
  };
  const size_t slash = text.find('/');
  if (total != nullptr) *total = slash == std::string_view::npos ? 0 : number(text.substr(slash + 1));
  return number(text.substr(0, slash));
}

AudioTags TagsFromProperties(const TagLib::PropertyMap& properties) {
  AudioTags tags;
  tags.title = First(properties, {"TITLE"});
  tags.artist = First(properties, {"ARTIST"});
  tags.album = First(properties, {"ALBUM"});
  tags.album_artist = First(properties, {"ALBUMARTIST", "ALBUM ARTIST"});
  tags.track_number = First(properties, {"TRACKNUMBER"});
  tags.track_total = First(properties, {"TRACKTOTAL", "TOTALTRACKS"});
  tags.disc_number = First(properties, {"DISCNUMBER"});
  tags.disc_total = First(properties, {"DISCTOTAL", "TOTALDISCS"});
  tags.year = YearOf(First(properties, {"DATE", "YEAR", "ORIGINALDATE"}));
  tags.genre = First(properties, {"GENRE"});
  tags.label = First(properties, {"LABEL", "ORGANIZATION", "PUBLISHER"});
  tags.catalogue_number = First(properties, {"CATALOGNUMBER"});
  tags.lyrics = Lyrics(properties);
  tags.compilation = IsSet(First(properties, {"COMPILATION"}));
  return tags;
}

bool ReadAudioFile(const std::string& path, AudioTags* tags, std::string* problem) {
  TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Average);
  if (file.isNull() || !file.file()->isValid()) {
    *problem = "it cannot be read as audio (damaged, or of a kind TagLib does not know)";
    return false;
  }
  *tags = TagsFromProperties(file.file()->properties());
  if (const TagLib::AudioProperties* audio = file.audioProperties()) {
    tags->length_ms = std::max(0, audio->lengthInMilliseconds());
  }
  return true;
}

}  // namespace discorb
