// Making the catalogue record of an imported CD. A record must never hold an empty artist
// (a reader takes it for "no CD here") nor an empty track title (it ends the track list), so
// a source that leaves them out gets "UNKNOWN ARTIST", "UNKNOWN TITLE" and "TRACK nn", with
// a warning. A CD is a compilation when the source marks it so or some track's performer
// differs from the disc's; its stored artist is then "#" followed by the disc's performer
// ("#VARIOUS ARTISTS" when the source names none), and a track without a performer of its
// own takes the disc's.
#include "import/imported_cd.h"

#include <algorithm>
#include <cctype>

#include "import/transliteration.h"

namespace discorb {

namespace {

constexpr int16_t MostSeconds = 5999;  // 99:59, the longest time discorb shows

std::string TwoDigitNumber(int n) {
  return std::string(1, static_cast<char>('0' + n / 10 % 10)) +
         static_cast<char>('0' + n % 10);
}

bool IsCodeCharacter(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// The code character a CP437 character gives: a digit, or the capital letter of a letter
// (an accented one included: E for É); 0 for a character between words.
char CodeCharacter(char c) {
  if (c >= '0' && c <= '9') return c;
  return CodeLetter(static_cast<uint8_t>(c));
}

// Up to `count` code characters of a text: the initials of its words, or, for a text of
// fewer words, its first code characters ("NINA HOLM" gives NH, "PAPER" gives PA,
// "LODIE" gives EL).
std::string CodeLetters(std::string_view text, size_t count) {
  std::string initials, leading;
  bool word_start = true;
  for (char c : text) {
    const char code = CodeCharacter(c);
    if (code == '\0') {
      word_start = true;
      continue;
    }
    if (word_start && initials.size() < count) initials += code;
    if (leading.size() < count) leading += code;
    word_start = false;
  }
  return initials.size() == count ? initials : leading;
}

// A text from outside as the catalogue stores it, not yet cut to a field: CP437, blanks
// around it dropped, ASCII letters in capitals.
std::string CatalogueString(std::string_view text) {
  std::string pc = PcText(text);
  const size_t first = pc.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  pc = pc.substr(first, pc.find_last_not_of(' ') - first + 1);
  for (char& c : pc) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return pc;
}

std::string Joined(const std::string& a, const std::string& b) {
  return a.empty() || b.empty() ? a + b : a + " " + b;
}

// The words of a text in lines of at most `width` characters, broken between words (a
// longer word is cut); blanks, tabs and line breaks are all one blank.
std::vector<std::string> WrappedLines(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    i = end;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    while (word.size() > width) {
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    line = Joined(line, word);
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The comment lines, in the same order for every kind of source: the year and the genre
// ("1994 JAZZ"), the label and the catalogue number ("BLUE NOTE BST-84001"), then the
// source's own comment, broken between words over the lines that are left. A line with
// nothing to say is left out, so the lines below it move up.
void FillComment(const SourceRelease& release, CdRecord* cd, std::vector<std::string>* warnings) {
  std::vector<std::string> lines;
  for (const std::string& line :
       {Joined(CatalogueString(release.year), CatalogueString(release.genre)),
        Joined(CatalogueString(release.label), CatalogueString(release.catalogue_number))}) {
    if (!line.empty()) lines.push_back(line);
  }
  std::string comment;
  for (char c : release.comment) comment += c == '\n' || c == '\r' ? ' ' : c;
  for (const std::string& line : WrappedLines(CatalogueString(comment), Text60Capacity)) {
    lines.push_back(line);
  }
  if (lines.size() > cd->Comment.size()) {
    warnings->push_back("the comment is longer than the five comment lines: cut");
  }
  for (size_t j = 0; j < lines.size() && j < cd->Comment.size(); ++j) {
    cd->Comment[j] = Text60::From(lines[j]);  // the year and label lines cut to 60
  }
}

bool Taken(const Store& store, const CdCode& code, const std::vector<CdCode>& also_taken) {
  return FindCode(store, code) != 0 ||
         std::find(also_taken.begin(), also_taken.end(), code) != also_taken.end();
}

}  // namespace

Text60 CatalogueText(std::string_view text) {
  return Text60::From(CatalogueString(text));  // cut to 60 characters
}

bool IsVariousArtists(std::string artist) {
  for (char& c : artist) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return artist == "various" || artist == "various artists" || artist == "va";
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
  // None for the disc and one performer named by every track that names one: that is the
  // disc's artist (a track without a performer is the disc's, not another artist's).
  const auto named = std::find_if(performers.begin(), performers.end(),
                                  [](const Text60& p) { return p.Length > 0; });
  if (artist.Length == 0 && named != performers.end() &&
      std::all_of(performers.begin(), performers.end(),
                  [&](const Text60& p) { return p.Length == 0 || p.View() == named->View(); })) {
    artist = *named;
  }
  bool compilation = source.compilation;
  for (const Text60& p : performers) {
    if (p.Length > 0 && p.View() != artist.View()) compilation = true;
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
  if (source.disc_number > 0) {
    // The disc's number is kept whole: the title makes room for it.
    const std::string disc = " (DISC " + std::to_string(source.disc_number) + ")";
    std::string title = cd->Title.Text();
    title.resize(std::min(title.size(), Text60Capacity - disc.size()));
    cd->Title = Text60::From(title + disc);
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
  FillComment(source.release, cd, warnings);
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
