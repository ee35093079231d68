// Reading xmcd files. The lengths come from the frame offsets: a track lasts from its offset
// to the next one, the last track to the disc's end (its length in seconds, counted from
// the same origin as the offsets, so times 75 it is the lead-out's offset).
#include "import/xmcd_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <vector>

#include "import/imported_cd.h"

namespace discorb {

namespace {

// Track numbers beyond this are not tracks but damage; the 99-track limit of a catalogue
// CD is checked later, with its own message.
constexpr int MostTracksRead = 999;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool ReadNumber(std::string_view s, int64_t* value) {
  s = Trim(s);
  if (s.empty() || s.size() > 12) return false;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), *value);
  return error == std::errc() && end == s.data() + s.size() && *value >= 0;
}

// Values may carry the escapes \n, \t and \\; a title keeps a blank for a line break.
std::string Unescape(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      char next = value[++i];
      out += next == 'n' || next == 't' ? ' ' : next;
    } else {
      out += value[i];
    }
  }
  return out;
}

// "artist / title" split at the first " / "; without one, both are the whole text, as
// freedb reads such a title.
void SplitArtistTitle(const std::string& text, std::string* artist, std::string* title) {
  size_t slash = text.find(" / ");
  if (slash == std::string::npos) {
    *artist = text;
    *title = text;
    return;
  }
  *artist = std::string(Trim(std::string_view(text).substr(0, slash)));
  *title = std::string(Trim(std::string_view(text).substr(slash + 3)));
}

struct XmcdFields {
  std::vector<int64_t> offsets;
  int64_t disc_seconds = -1;
  std::map<std::string, std::string> keywords;  // DTITLE, DYEAR, DGENRE, EXTD
  std::map<int, std::string> track_titles;
};

// The comment block: "# Track frame offsets:" followed by one offset per line, and
// "# Disc length: N seconds".
void ReadCommentLine(std::string_view line, bool* in_offsets, XmcdFields& f) {
  std::string_view body = Trim(line.substr(1));
  if (body.rfind("Track frame offsets", 0) == 0) {
    *in_offsets = true;
    return;
  }
  int64_t value = 0;
  if (*in_offsets && ReadNumber(body, &value)) {
    f.offsets.push_back(value);
    return;
  }
  *in_offsets = false;
  if (body.rfind("Disc length:", 0) == 0) {
    std::string_view rest = Trim(body.substr(12));
    size_t digits = 0;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) {
      ++digits;
    }
    if (!ReadNumber(rest.substr(0, digits), &f.disc_seconds)) f.disc_seconds = -1;
  }
}

bool ReadKeywordLine(std::string_view line, XmcdFields& f, std::string* problem) {
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    *problem = "a line is neither a comment nor KEYWORD=value";
    return false;
  }
  std::string key(Trim(line.substr(0, equals)));
  std::string value = Unescape(line.substr(equals + 1));
  if (key.rfind("TTITLE", 0) == 0) {
    int64_t n = 0;
    if (!ReadNumber(std::string_view(key).substr(6), &n) || n > MostTracksRead) {
      *problem = "a track title line has no valid track number (" + key + ")";
      return false;
    }
    f.track_titles[static_cast<int>(n)] += value;
  } else if (key == "DTITLE" || key == "DYEAR" || key == "DGENRE" || key == "EXTD") {
    f.keywords[key] += value;
  }
  return true;
}

bool CheckLengths(const XmcdFields& f, std::string* problem) {
  for (size_t i = 1; i < f.offsets.size(); ++i) {
    if (f.offsets[i] <= f.offsets[i - 1]) {
      *problem = "the track frame offsets are not in ascending order";
      return false;
    }
  }
  if (!f.offsets.empty() && f.disc_seconds >= 0 &&
      f.disc_seconds * FramesPerSecond <= f.offsets.back()) {
    *problem = "the disc length ends before the last track starts";
    return false;
  }
  return true;
}

}  // namespace

bool LooksLikeXmcd(std::string_view text) {
  return text.rfind("# xmcd", 0) == 0 || text.find("\nDTITLE=") != std::string_view::npos ||
         text.rfind("DTITLE=", 0) == 0;
}

bool ParseXmcd(std::string_view text, SourceCd* cd, std::string* problem) {
  XmcdFields f;
  bool in_offsets = false;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    if (Trim(line).empty()) continue;
    if (line.front() == '#') {
      ReadCommentLine(line, &in_offsets, f);
    } else if (!ReadKeywordLine(line, f, problem)) {
      return false;
    }
  }
  if (f.keywords.count("DTITLE") == 0 && f.track_titles.empty()) {
    *problem = "it holds no DTITLE and no track titles";
    return false;
  }
  if (!CheckLengths(f, problem)) return false;
  int tracks = static_cast<int>(f.offsets.size());
  if (!f.track_titles.empty()) {
    int highest = f.track_titles.rbegin()->first + 1;
    if (!f.offsets.empty() && highest > tracks) {
      *problem = "it names track " + std::to_string(highest) + " but lists offsets for " +
                 std::to_string(tracks) + " tracks";
      return false;
    }
    tracks = std::max(tracks, highest);
  }

  *cd = SourceCd{};
  SplitArtistTitle(f.keywords["DTITLE"], &cd->performer, &cd->title);
  bool split_tracks = IsVariousArtists(cd->performer);
  for (int i = 0; i < tracks; ++i) {
    SourceTrack track;
    auto title = f.track_titles.find(i);
    if (title != f.track_titles.end()) {
      track.title = std::string(Trim(title->second));
      if (split_tracks && track.title.find(" / ") != std::string::npos) {
        SplitArtistTitle(track.title, &track.performer, &track.title);
      }
    }
    if (static_cast<size_t>(i) + 1 < f.offsets.size()) {
      track.frames = f.offsets[static_cast<size_t>(i) + 1] - f.offsets[static_cast<size_t>(i)];
    } else if (static_cast<size_t>(i) < f.offsets.size() && f.disc_seconds >= 0) {
      track.frames = f.disc_seconds * FramesPerSecond - f.offsets[static_cast<size_t>(i)];
    }
    cd->tracks.push_back(track);
  }
  if (f.offsets.empty()) {
    cd->warnings.push_back("the file lists no track frame offsets: track lengths are stored as 0");
  } else if (f.disc_seconds < 0) {
    cd->warnings.push_back("the file gives no disc length: the last track's length is stored as 0");
  }
  cd->release.year = std::string(Trim(f.keywords["DYEAR"]));
  cd->release.genre = std::string(Trim(f.keywords["DGENRE"]));
  cd->release.comment = std::string(Trim(f.keywords["EXTD"]));
  return true;
}

}  // namespace discorb
