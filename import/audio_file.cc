// Reading an audio file with TagLib's FileRef, which picks the format by the file's
// extension and, failing that, by its contents. The length is TagLib's audio properties'
// (the stream's header: FLAC's STREAMINFO, an MP3's Xing or VBRI frame, Ogg's last
// granule position, MP4's media header), read at TagLib's average accuracy.
#include "import/audio_file.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tfile.h>

#include <algorithm>
#include <array>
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

// The value of a property: its first value that is not empty.
std::string FirstValue(const TagLib::StringList& values) {
  for (const TagLib::String& value : values) {
    std::string text = Trimmed(value);
    if (!text.empty()) return text;
  }
  return {};
}

// Where each property goes. A field that several properties can give takes the one listed
// first (ALBUMARTIST before ALBUM ARTIST); lyrics from an ID3 USLT frame with a description
// come as "LYRICS:description", after plain LYRICS.
struct PropertyField {
  std::string_view key;
  std::string AudioTags::*field;
};
constexpr PropertyField PropertyFields[] = {
    {"TITLE", &AudioTags::title},
    {"ARTIST", &AudioTags::artist},
    {"ALBUM", &AudioTags::album},
    {"ALBUMARTIST", &AudioTags::album_artist},
    {"ALBUM ARTIST", &AudioTags::album_artist},
    {"TRACKNUMBER", &AudioTags::track_number},
    {"TRACKTOTAL", &AudioTags::track_total},
    {"TOTALTRACKS", &AudioTags::track_total},
    {"DISCNUMBER", &AudioTags::disc_number},
    {"DISCTOTAL", &AudioTags::disc_total},
    {"TOTALDISCS", &AudioTags::disc_total},
    {"DATE", &AudioTags::year},
    {"YEAR", &AudioTags::year},
    {"ORIGINALDATE", &AudioTags::year},
    {"GENRE", &AudioTags::genre},
    {"LABEL", &AudioTags::label},
    {"ORGANIZATION", &AudioTags::label},
    {"PUBLISHER", &AudioTags::label},
    {"CATALOGNUMBER", &AudioTags::catalogue_number},
    {"LYRICS", &AudioTags::lyrics},
    {"UNSYNCEDLYRICS", &AudioTags::lyrics},
    {"LYRICS:", &AudioTags::lyrics},  // any description
};
constexpr size_t NoField = sizeof PropertyFields / sizeof PropertyFields[0];

// The keys as TagLib's strings, made once: a key of the map is compared without being
// converted.
struct PropertyKeys {
  std::array<TagLib::String, NoField> keys;
  PropertyKeys() {
    for (size_t i = 0; i < NoField; ++i) keys[i] = TagLib::String(std::string(PropertyFields[i].key));
  }
};

size_t FieldOf(const TagLib::String& key) {
  static const PropertyKeys known;
  for (size_t i = 0; i < NoField; ++i) {
    const TagLib::String& k = known.keys[i];
    if (key == k || (k[k.size() - 1] == ':' && key.startsWith(k))) return i;
  }
  return NoField;
}

bool IsCompilationKey(const TagLib::String& key) {
  static const TagLib::String compilation("COMPILATION");
  return key == compilation;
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
  // One pass over TagLib's map (of any size), each property's value put by its place in
  // PropertyFields; then each field takes the first of its properties that gave a value.
  std::array<std::string, NoField> found;
  std::string compilation;
  for (const auto& [key, values] : properties) {
    if (IsCompilationKey(key)) {
      compilation = FirstValue(values);
    } else if (const size_t field = FieldOf(key); field != NoField && found[field].empty()) {
      found[field] = FirstValue(values);
    }
  }
  AudioTags tags;
  for (size_t i = 0; i < NoField; ++i) {
    std::string& text = tags.*PropertyFields[i].field;
    if (text.empty()) text = std::move(found[i]);
  }
  tags.year = YearOf(tags.year);
  tags.compilation = IsSet(compilation);
  return tags;
}

std::optional<int64_t> AudioFileMilliseconds(const std::string& path) {
  TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Average);
  if (file.isNull() || !file.file()->isValid() || file.audioProperties() == nullptr) return {};
  const int length = file.audioProperties()->lengthInMilliseconds();
  if (length <= 0) return {};
  return length;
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
