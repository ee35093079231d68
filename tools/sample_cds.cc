// Making sample CDs. Each CD draws from its own random stream (seed and CD number mixed), so
// CD n is the same whatever else the catalogue holds. Texts are built from small word lists
// and never exceed 60 characters.
#include "tools/sample_cds.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace discorb {
namespace {

constexpr std::array<std::string_view, 24> FirstNames{
    "ANNA", "BRUNO", "CLARA", "DAVID", "ELENA", "FRANK", "GRETA", "HUGO",
    "IRIS", "JONAS", "KARIN", "LEON", "MARTA", "NILS", "OSCAR", "PAULA",
    "RUBEN", "SARA", "TOMAS", "VERA", "WALTER", "ZOE", "MILES", "NINA"};
constexpr std::array<std::string_view, 24> Surnames{
    "ADLER", "BERG", "CORTEZ", "DALE", "ENGEL", "FALK", "GRAY", "HOLM",
    "IVERS", "JANSEN", "KOVAC", "LUND", "MORENO", "NORD", "OKAFOR", "PRICE",
    "QUINN", "ROSS", "STONE", "TAYLOR", "URBAN", "VANCE", "WOLFE", "YOUNG"};
constexpr std::array<std::string_view, 16> BandAdjectives{
    "MIDNIGHT", "VELVET", "ELECTRIC", "SILVER", "WANDERING", "LONELY", "BRASS", "COPPER",
    "CRIMSON", "SOLAR", "HOLLOW", "RESTLESS", "NORTHERN", "PAPER", "NEON", "WOODEN"};
constexpr std::array<std::string_view, 16> BandNouns{
    "RAMBLERS", "ECHOES", "PILOTS", "LANTERNS", "TIDES", "RIVERS", "MACHINES", "SPARROWS",
    "SIGNALS", "STRANGERS", "COMETS", "WOLVES", "DRIFTERS", "HORNS", "SAINTS", "ENGINES"};
constexpr std::array<std::string_view, 40> Words{
    "LOVE", "NIGHT", "SUMMER", "RAIN", "ROAD", "HEART", "FIRE", "RIVER", "CITY", "DREAM",
    "STAR", "WINTER", "LIGHT", "SHADOW", "HOME", "OCEAN", "MORNING", "GLASS", "STONE", "GOLD",
    "BLUE", "WILD", "SLOW", "LAST", "FIRST", "OPEN", "QUIET", "BROKEN", "SWEET", "LONG",
    "DANCE", "TRAIN", "MOON", "SONG", "WIND", "TIME", "GARDEN", "MIRROR", "SILENCE", "BLUES"};
constexpr std::array<std::string_view, 8> Compilations{
    "#VARIOUS ARTISTS", "#VARIOUS", "#SOUNDTRACK", "#COMPILATION",
    "#HITS OF THE EIGHTIES", "#JAZZ MASTERS", "#VA", "#CHARTS"};
constexpr std::array<std::string_view, 8> Places{
    "BERLIN", "LONDON", "PARIS", "OSLO", "MADRID", "VIENNA", "DUBLIN", "PRAGUE"};

template <size_t N>
std::string_view Pick(SampleRandom& random, const std::array<std::string_view, N>& list) {
  return list[static_cast<size_t>(random.Below(static_cast<int>(N)))];
}

// One to `most` words, blank separated.
std::string Phrase(SampleRandom& random, int most) {
  std::string text(Pick(random, Words));
  for (int n = random.Below(most); n > 0; --n) {
    text += ' ';
    text += Pick(random, Words);
  }
  return text;
}

std::string PersonOrBand(SampleRandom& random) {
  if (random.OneIn(3)) {
    return "THE " + std::string(Pick(random, BandAdjectives)) + " " +
           std::string(Pick(random, BandNouns));
  }
  return std::string(Pick(random, FirstNames)) + " " + std::string(Pick(random, Surnames));
}

std::string AlbumTitle(SampleRandom& random) {
  switch (random.Below(4)) {
    case 0: return Phrase(random, 3);
    case 1: return "THE " + Phrase(random, 2);
    case 2: return Phrase(random, 1) + " OF " + Phrase(random, 1);
    default: return Phrase(random, 1) + " " + std::to_string(1960 + random.Below(40));
  }
}

std::string CommentText(SampleRandom& random) {
  switch (random.Below(6)) {
    case 0: return "RECORDED LIVE IN " + std::string(Pick(random, Places));
    case 1: return "BOUGHT IN " + std::string(Pick(random, Places)) + " " +
                   std::to_string(1985 + random.Below(15));
    case 2: return "REMASTERED " + std::to_string(1990 + random.Below(10));
    case 3: return "GIFT FROM " + std::string(Pick(random, FirstNames));
    case 4: return "DISC " + std::to_string(1 + random.Below(2)) + " OF 2";
    default: return "SCRATCH ON TRACK " + std::to_string(1 + random.Below(12));
  }
}

int TrackTotal(SampleRandom& random, const SampleOptions& options) {
  if (options.full) return MaxTracks;
  if (options.tracks > 0) return std::min(options.tracks, MaxTracks);
  if (random.OneIn(20)) return 0;
  if (random.OneIn(30)) return MaxTracks;
  return 6 + random.Below(15);
}

// Seconds, 0 for some tracks (no time entered), now and then a very long one (99:59 at most).
int16_t TrackTime(SampleRandom& random) {
  if (random.OneIn(10)) return 0;
  if (random.OneIn(25)) return static_cast<int16_t>(600 + random.Below(5400));
  return static_cast<int16_t>(90 + random.Below(360));
}

// Letters from the artist's last word, then the CD number: unique, since the letters and the
// digits never mix. Two letters, or one where the number takes five digits, so that the code
// keeps all of it. Some CDs have no code.
CdCode MakeCode(SampleRandom& random, const std::string& artist, int number) {
  CdCode code = BlankCode;
  if (random.OneIn(8)) return code;
  const std::string digits = std::to_string(number + 1);
  const size_t letters = digits.size() >= code.size() - 1 ? code.size() - digits.size() : 2;
  const size_t last_word = artist.find_last_of(" #");
  std::string text = artist.substr(last_word == std::string::npos ? 0 : last_word + 1, letters);
  text += digits;
  for (size_t i = 0; i < text.size() && i < code.size(); ++i) code[i] = text[i];
  return code;
}

// Only CDs among the first hundred have lyric files: a large sample stays quick to write and
// its lyrics folder of a size a real one has.
constexpr int CdsWithLyrics = 100;

void MakeTracks(SampleRandom& random, const SampleOptions& options, int number, CdRecord& cd) {
  const int total = TrackTotal(random, options);
  const bool with_lyrics = cd.Code != BlankCode && random.OneIn(4) && number < CdsWithLyrics;
  for (int i = 1; i <= total; ++i) {
    TrackRecord& track = cd.Track(i);
    track.Length = TrackTime(random);
    track.Title = Text60::From(Phrase(random, 4));
    if (cd.VariousArtists && !random.OneIn(8)) track.Artist = Text60::From(PersonOrBand(random));
    track.HasLyrics = with_lyrics && random.OneIn(3);
  }
}

SampleRandom StreamFor(const SampleOptions& options, int number, uint64_t purpose) {
  SampleRandom mix(options.seed ^ (static_cast<uint64_t>(number) << 20) ^ purpose);
  return SampleRandom(mix.Next());
}

}  // namespace

uint64_t SampleRandom::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

void MakeSampleCd(const SampleOptions& options, int number, CdRecord& cd) {
  SampleRandom random = StreamFor(options, number, 0);
  cd = CdRecord{};
  const bool various = random.OneIn(6);
  const std::string artist = various ? std::string(Pick(random, Compilations)) : PersonOrBand(random);
  cd.Artist = Text60::From(artist);
  cd.VariousArtists = various;
  cd.Title = Text60::From(AlbumTitle(random));
  cd.Code = MakeCode(random, artist, number);
  MakeTracks(random, options, number, cd);
  const int lines = random.Below(6);
  for (int j = 1; j <= lines; ++j) cd.CommentLine(j) = Text60::From(CommentText(random));
}

bool MakeOlderCopy(const SampleOptions& options, int number, CdRecord& cd) {
  SampleRandom random = StreamFor(options, number, 1);
  if (!random.OneIn(6)) return false;
  MakeSampleCd(options, number, cd);
  // Before the change the CD had another title, or one track fewer, or no comment.
  switch (random.Below(3)) {
    case 0:
      cd.Title = Text60::From(AlbumTitle(random));
      break;
    case 1: {
      const int tracks = CountTracks(cd);
      if (tracks > 0) cd.Track(tracks) = TrackRecord{};
      break;
    }
    default:
      for (Text60& line : cd.Comment) line = Text60{};
      cd.CommentLine(1) = Text60::From(CommentText(random));
  }
  return true;
}

int SampleDeletedCount(int cds) { return cds / 10; }

int CountTracks(const CdRecord& cd) {
  int n = 0;
  while (n < MaxTracks && cd.Tracks[static_cast<size_t>(n)].Title.Length > 0) ++n;
  return n;
}

}  // namespace discorb
