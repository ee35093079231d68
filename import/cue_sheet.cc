// Reading CUE sheets through libcue. libcue reports syntax errors on standard error itself;
// while it parses, standard error is sent to /dev/null, so that the user sees one clear
// message of ours instead of the parser's noise. Sheets with more than 99 tracks are counted
// before libcue sees them (it rejects them without saying why) so that the message can say.
#include "import/cue_sheet.h"

#include <fcntl.h>
#include <libcue.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <memory>

namespace discorb {

namespace {

// Standard error goes to /dev/null for the lifetime of this object.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

struct CdDeleter {
  void operator()(Cd* cd) const { cd_delete(cd); }
};

std::string Upper(std::string_view word) {
  std::string out(word);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The first two words of each line, upper-cased (keywords are case-blind).
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    size_t a = line.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) continue;
    size_t b = line.find_first_of(" \t\r", a);
    std::string first = Upper(line.substr(a, b == std::string_view::npos ? b : b - a));
    std::string_view rest = b == std::string_view::npos ? std::string_view() : line.substr(b);
    visit(first, rest);
  }
}

int CountTracks(std::string_view text) {
  int tracks = 0;
  ForEachLine(text, [&](const std::string& first, std::string_view) {
    if (first == "TRACK") ++tracks;
  });
  return tracks;
}

std::string Text(const char* text) { return text == nullptr ? std::string() : text; }

// A REM value: the rest of the line, its quotes dropped.
std::string RemValue(std::string_view rest) {
  size_t a = rest.find_first_not_of(" \t");
  size_t b = rest.find_last_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  rest = rest.substr(a, b - a + 1);
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
    rest = rest.substr(1, rest.size() - 2);
  }
  return std::string(rest);
}

// The disc's REM GENRE and REM COMMENT (those before the first TRACK), which libcue does not
// keep; a second line of one kind is added to the first.
void ReadDiscRemarks(std::string_view text, SourceRelease* release) {
  bool in_tracks = false;
  ForEachLine(text, [&](const std::string& first, std::string_view rest) {
    if (first == "TRACK") in_tracks = true;
    if (first != "REM" || in_tracks) return;
    size_t a = rest.find_first_not_of(" \t");
    if (a == std::string_view::npos) return;
    size_t b = rest.find_first_of(" \t", a);
    const std::string kind = Upper(rest.substr(a, b == std::string_view::npos ? b : b - a));
    const std::string value =
        b == std::string_view::npos ? std::string() : RemValue(rest.substr(b));
    std::string* field = kind == "GENRE" ? &release->genre
                         : kind == "COMMENT" ? &release->comment
                                             : nullptr;
    if (field != nullptr && !value.empty()) *field += (field->empty() ? "" : " ") + value;
  });
}

}  // namespace

bool CueNamesDiscImage(std::string_view text) {
  bool image = false;
  ForEachLine(text, [&](const std::string& first, std::string_view rest) {
    if (first != "FILE") return;
    size_t last = rest.find_last_not_of(" \t\r");
    size_t word = rest.find_last_of(" \t\"", last);
    if (last == std::string_view::npos || word == std::string_view::npos) return;
    std::string type = Upper(rest.substr(word + 1, last - word));
    if (type == "BINARY" || type == "MOTOROLA") image = true;
  });
  return image;
}

std::vector<std::string> CueFileNames(std::string_view text) {
  std::vector<std::string> names;
  ForEachLine(text, [&](const std::string& first, std::string_view rest) {
    if (first != "FILE") return;
    const size_t a = rest.find_first_not_of(" \t");
    if (a == std::string_view::npos) return;
    rest = rest.substr(a);
    // "name with blanks" TYPE, or name TYPE.
    const size_t end = rest[0] == '"' ? rest.find('"', 1) : rest.find_first_of(" \t\r");
    if (rest[0] == '"' && end == std::string_view::npos) return;
    names.emplace_back(rest[0] == '"' ? rest.substr(1, end - 1) : rest.substr(0, end));
  });
  return names;
}

bool ParseCueSheet(std::string_view text, const AudioFrames& audio_frames, SourceCd* cd,
                   std::string* problem) {
  const int counted = CountTracks(text);
  *cd = SourceCd{};
  if (counted > 99) {
    // Left for the common check of the track count, which gives the message.
    cd->tracks.resize(static_cast<size_t>(counted));
    return true;
  }
  std::unique_ptr<Cd, CdDeleter> sheet;
  {
    QuietStandardError quiet;
    sheet.reset(cue_parse_string(std::string(text).c_str()));
  }
  if (!sheet || cd_get_ntrack(sheet.get()) <= 0) {
    *problem = "it is not a CUE sheet that can be read (no tracks, or a syntax error)";
    return false;
  }
  Cdtext* disc_text = cd_get_cdtext(sheet.get());
  cd->performer = Text(cdtext_get(PTI_PERFORMER, disc_text));
  cd->title = Text(cdtext_get(PTI_TITLE, disc_text));
  if (Rem* rem = cd_get_rem(sheet.get())) cd->release.year = Text(rem_get(REM_DATE, rem));
  ReadDiscRemarks(text, &cd->release);
  const int count = cd_get_ntrack(sheet.get());
  for (int i = 1; i <= count; ++i) {
    Track* track = cd_get_track(sheet.get(), i);
    SourceTrack source;
    if (track == nullptr) {
      *problem = "track " + std::to_string(i) + " cannot be read";
      return false;
    }
    Cdtext* track_text = track_get_cdtext(track);
    source.title = Text(cdtext_get(PTI_TITLE, track_text));
    source.performer = Text(cdtext_get(PTI_PERFORMER, track_text));
    const long start = track_get_index(track, 1);
    const std::string file = Text(track_get_filename(track));
    Track* next = i < count ? cd_get_track(sheet.get(), i + 1) : nullptr;
    if (next != nullptr && Text(track_get_filename(next)) == file) {
      source.frames = track_get_index(next, 1) - start;
    } else if (std::optional<int64_t> audio = audio_frames(file)) {
      source.frames = *audio - start;
      if (source.frames < 0) {
        *problem = "track " + std::to_string(i) + " starts after the end of " + file;
        return false;
      }
    } else {
      cd->warnings.push_back("the length of track " + std::to_string(i) +
                             " is not known (\"" + file +
                             "\" is not an audio file that can be read): stored as 0");
    }
    if (start < 0 || (source.frames != UnknownLength && source.frames < 0)) {
      *problem = "the INDEX 01 positions of tracks " + std::to_string(i) + " and " +
                 std::to_string(i + 1) + " are out of order";
      return false;
    }
    cd->tracks.push_back(source);
  }
  return true;
}

}  // namespace discorb
