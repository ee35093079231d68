// Making the catalogue record of an imported CD. A record must never hold an empty artist
// (a reader takes it for "no CD here") nor an empty track title (it ends the track list), so
// a source that leaves them out gets "UNKNOWN ARTIST", "UNKNOWN TITLE" and "TRACK nn", with
// a warning. A CD is a compilation when some track's performer differs from the disc's; its
// stored artist is then "#" followed by the disc's performer ("#VARIOUS ARTISTS" when the
// source names none), and a track without a performer of its own takes the disc's.
#include "import/imported_cd.h"

#include <algorithm>
#include <cctype>

#include "dosfiles/cp437.h"

namespace discorb {

namespace {

constexpr int16_t MostSeconds = 5999;  // 99:59, the longest time discorb shows

std::string TwoDigitNumber(int n) {
  return std::string(1, static_cast<char>('0' + n / 10 % 10)) +
         static_cast<char>('0' + n % 10);
}

bool IsCodeCharacter(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// Up to `count` code characters of a text: the initials of its words, or, for a text of
// fewer words, its first code characters ("NINA HOLM" gives NH, "PAPER" gives PA).
std::string CodeLetters(std::string_view text, size_t count) {
  std::string initials, leading;
  bool word_start = true;
  for (char c : text) {
    if (!IsCodeCharacter(c)) {
      word_start = true;
      continue;
    }
    if (word_start && initials.size() < count) initials += c;
    if (leading.size() < count) leading += c;
    word_start = false;
  }
  return initials.size() == count ? initials : leading;
}

bool Taken(const Store& store, const CdCode& code, const std::vector<CdCode>& also_taken) {
  return FindCode(store, code) != 0 ||
         std::find(also_taken.begin(), also_taken.end(), code) != also_taken.end();
}

}  // namespace

Text60 CatalogueText(std::string_view utf8) {
  std::string text = Cp437FromOutsideText(utf8);
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return Text60{};
  size_t last = text.find_last_not_of(' ');
  text = text.substr(first, last - first + 1);
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return Text60::From(text);  // cut to 60 characters
}

int16_t SecondsFromFrames(int64_t frames) {
  if (frames <= 0) return 0;
  int64_t seconds = (frames + FramesPerSecond / 2) / FramesPerSecond;
  return static_cast<int16_t>(std::min<int64_t>(seconds, MostSeconds));
}

bool MakeImportedCd(const SourceCd& source, CdRecord* cd, std::vector<std::string>* warnings,
                    std::string* problem) {
  const size_t count = source.tracks.size();
  if (count == 0) {
    *problem = "it lists no tracks";
    return false;
  }
  if (count > static_cast<size_t>(MaxTracks)) {
    *problem = "it has " + std::to_string(count) + " tracks; a CD in the catalogue holds at most 99";
    return false;
  }
  *cd = CdRecord{};
  Text60 artist = CatalogueText(source.performer);
  std::vector<Text60> performers;
  for (const SourceTrack& track : source.tracks) performers.push_back(CatalogueText(track.performer));
  bool compilation = false;
  for (const Text60& p : performers) {
    if (p.Length > 0 && p.View() != artist.View()) compilation = true;
  }
  // One performer named on every track and none for the disc: that is the disc's artist.
  if (compilation && artist.Length == 0 &&
      std::all_of(performers.begin(), performers.end(),
                  [&](const Text60& p) { return p.View() == performers.front().View(); })) {
    artist = performers.front();
    compilation = false;
  }
  if (compilation) {
    std::string mark = "#" + (artist.Length > 0 ? artist.Text() : std::string(VariousArtistsText));
    // A disc performer that already begins with "#" keeps its own mark.
    cd->Artist = artist.Length > 0 && artist.At(1) == '#' ? artist : Text60::From(mark);
    cd->VariousArtists = true;
  } else if (artist.Length > 0) {
    cd->Artist = artist;
    cd->VariousArtists = artist.At(1) == '#';
  } else {
    cd->Artist = Text60::From("UNKNOWN ARTIST");
    warnings->push_back("the source names no artist: stored as UNKNOWN ARTIST");
  }
  cd->Title = CatalogueText(source.title);
  if (cd->Title.Length == 0) {
    cd->Title = Text60::From("UNKNOWN TITLE");
    warnings->push_back("the source names no title: stored as UNKNOWN TITLE");
  }
  int untitled = 0;
  for (size_t i = 0; i < count; ++i) {
    TrackRecord& track = cd->Tracks[i];
    const int number = static_cast<int>(i) + 1;
    track.Title = CatalogueText(source.tracks[i].title);
    if (track.Title.Length == 0) {
      track.Title = Text60::From("TRACK " + TwoDigitNumber(number));
      ++untitled;
    }
    if (cd->VariousArtists) track.Artist = performers[i].Length > 0 ? performers[i] : artist;
    track.Length = SecondsFromFrames(source.tracks[i].frames);
    if (source.tracks[i].frames > (MostSeconds + 1) * FramesPerSecond) {
      warnings->push_back("track " + TwoDigitNumber(number) + " is longer than 99:59: stored as 99:59");
    }
  }
  if (untitled > 0) {
    warnings->push_back(std::to_string(untitled) + " track(s) without a title: stored as TRACK nn");
  }
  for (size_t j = 0; j < source.comment.size() && j < cd->Comment.size(); ++j) {
    cd->Comment[j] = CatalogueText(source.comment[j]);
  }
  return true;
}

bool CodeFromArgument(std::string_view text, CdCode* code) {
  if (text.size() > code->size()) return false;
  *code = BlankCode;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    (*code)[i] = IsCodeCharacter(c) ? c : '-';
  }
  return true;
}

CdCode MakeCode(const Store& store, const CdRecord& cd, const std::vector<CdCode>& also_taken) {
  std::string letters = (cd.VariousArtists ? std::string("VA") : CodeLetters(cd.Artist.View(), 2)) +
                        CodeLetters(cd.Title.View(), 2);
  // A number of two digits after at most four letters; with 75 CDs at most in a catalogue,
  // the 99 numbers of the first form always leave a free one, the others are a safety net.
  for (size_t keep = letters.size();; --keep) {
    std::string stem = letters.substr(0, keep);
    for (int n = 1; n <= 99; ++n) {
      CdCode code = BlankCode;
      std::string text = stem + TwoDigitNumber(n);
      std::copy(text.begin(), text.end(), code.begin());
      if (!Taken(store, code, also_taken)) return code;
    }
    if (keep == 0) return BlankCode;
  }
}

std::string CodeText(const CdCode& code) {
  std::string text(code.data(), code.size());
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace discorb
