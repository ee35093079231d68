// The three formats of discorb-export on a small catalogue, byte for byte where the layout
// is the point (CSV quoting, the report's columns), and the opening: read-only, without the
// lock, writing nothing, with discorb's words for a catalogue that cannot be opened.
#include <sstream>

#include <nlohmann/json.hpp>

#include "export/export_catalogue.h"
#include "tests/store/store_fixture.h"

namespace discorb {
namespace {

// Exports a catalogue of two CDs through a Store and compares what lands in `out` and `err`. SetUp
// makes the files and their directory read-only and puts a foreign lock on the data file, so an
// export that tried to write or to lock would be refused. The change log is the second check: it
// must still be empty after a run. Tests that need a different catalogue lift the read-only flags
// first and then change the files.
struct Export : StoreFixture {
  std::ostringstream out, err;
  std::vector<uint32_t> offsets;

  void SetUp() override {
    offsets = AddDataFile(
        {MakeCd("ZOE YOUNG", "ALPHA, \"THE\" RECORD", "ZY1", {{"ONE", 187, "", true}, {"TWO", 0}},
                {"FIRST LINE", "", "THIRD \x82"}),
         MakeCd("#MIX", "BETA", "", {{"SUN", 61, "ANNA BERG"}, {"SEA", 5999, ""}})});
    // The data file holds ZOE YOUNG first and the index lists her last, so output by artist cannot
    // come from simply reading the data file through.
    fs.AddFile("orb5ndx.dat", IndexBytes(2, {offsets[1], offsets[0]}));  // by artist
    fs.SetReadOnly("orb5.dat", true);
    fs.SetReadOnly("orb5ndx.dat", true);
    fs.SetReadOnly(".", true);
    fs.HoldForeignLock("orb5.dat");  // a discorb is open on it: no matter
    // Comes last, so that the log checks in the tests see only what Run did.
    fs.ClearLog();
  }

  // Each call builds a new Store, so nothing loaded by one run reaches the next. The two streams
  // are not emptied here; a test that runs twice has to clear `out` itself.
  int Run(ExportFormat format, std::optional<bool> by_artist = std::nullopt) {
    ExportOptions options;
    options.format = format;
    options.by_artist = by_artist;
    Store run_store(files);
    return ExportCatalogue(run_store, options, out, err);
  }
};

TEST_F(Export, CsvQuotesWhereNeededAndRepeatsTheCdOnEachTrack) {
  ASSERT_EQ(Run(ExportFormat::Csv), ExportOk) << err.str();
  // Fields with a comma, a quote or a line break are quoted and inner quotes doubled. Rows end in
  // CR LF, but the lines within a comment are joined by a bare LF. TWO has time 0, which means no
  // time, so Seconds and Length stay empty. The DOS byte 82 hex comes out as é in UTF-8.
  EXPECT_EQ(out.str(),
            "Code,Artist,Title,Compilation,Track,Track Title,Track Artist,Seconds,Length,Lyrics,"
            "Comment\r\n"
            ",VARIOUS ARTISTS,BETA,yes,1,SUN,ANNA BERG,61,1:01,no,\r\n"
            ",VARIOUS ARTISTS,BETA,yes,2,SEA,,5999,99:59,no,\r\n"
            "ZY1,ZOE YOUNG,\"ALPHA, \"\"THE\"\" RECORD\",no,1,ONE,,187,3:07,yes,"
            "\"FIRST LINE\n\nTHIRD \xC3\xA9\"\r\n"
            "ZY1,ZOE YOUNG,\"ALPHA, \"\"THE\"\" RECORD\",no,2,TWO,,,,no,"
            "\"FIRST LINE\n\nTHIRD \xC3\xA9\"\r\n");
  EXPECT_TRUE(fs.Log().empty());
  EXPECT_EQ(fs.OpenHandleCount(), 0);
}

TEST_F(Export, JsonHasOneObjectPerCdWithItsTracks) {
  ASSERT_EQ(Run(ExportFormat::Json, false), ExportOk) << err.str();  // by title: ALPHA first
  nlohmann::json cds = nlohmann::json::parse(out.str());
  ASSERT_EQ(cds.size(), 2u);
  EXPECT_EQ(cds[0]["title"], "ALPHA, \"THE\" RECORD");
  EXPECT_EQ(cds[0]["code"], "ZY1");
  EXPECT_EQ(cds[0]["comment"], nlohmann::json({"FIRST LINE", "", "THIRD \xC3\xA9"}));
  EXPECT_EQ(cds[0]["tracks"][0]["seconds"], 187);
  EXPECT_EQ(cds[0]["tracks"][0]["length"], "3:07");
  EXPECT_EQ(cds[0]["tracks"][0]["lyrics"], true);
  EXPECT_TRUE(cds[0]["tracks"][1]["seconds"].is_null());
  // On a CD by one artist the tracks have no such key at all, rather than an empty one.
  EXPECT_FALSE(cds[0]["tracks"][0].contains("artist"));
  EXPECT_EQ(cds[1]["artist"], "VARIOUS ARTISTS");
  // The name as stored is kept beside the displayed "VARIOUS ARTISTS", which replaces it in the
  // "artist" field.
  EXPECT_EQ(cds[1]["stored_artist"], "#MIX");
  EXPECT_EQ(cds[1]["various_artists"], true);
  EXPECT_EQ(cds[1]["tracks"][0]["artist"], "ANNA BERG");
  EXPECT_EQ(cds[1]["tracks"][1]["length"], "99:59");
}

TEST_F(Export, TextIsLaidOutAsTheFullCatalogueReport) {
  ASSERT_EQ(Run(ExportFormat::Text), ExportOk) << err.str();
  // The code is set flush right in a line of 78 columns: 9 + 66 + 3 for ZOE YOUNG. A CD without a
  // code keeps the full width, 15 + 63, so its line ends in spaces. A track without a time shows
  // five underscores, the width of "03:07".
  EXPECT_EQ(out.str(),
            "VARIOUS ARTISTS" + std::string(63, ' ') + "\n"
            "BETA\n"
            "01 01:01 SUN\n"
            "         By: ANNA BERG\n"
            "02 99:59 SEA\n"
            "         By: NONE SPECIFIED\n"
            "\n\n"
            "ZOE YOUNG" + std::string(66, ' ') + "ZY1\n"
            "ALPHA, \"THE\" RECORD\n"
            "01 03:07 ONE\n"
            "02 _____ TWO\n"
            "\n"
            "FIRST LINE\n"
            "\n"
            "THIRD \xC3\xA9\n"  // no line is lost for the empty one before it
            "\n\n");
}

TEST_F(Export, MissingIndexIsRebuiltInMemoryOnly) {
  // Removing a file needs both flags lifted, the directory's and the file's own; the log is
  // cleared afterwards because this removal is itself a logged change.
  fs.SetReadOnly(".", false);
  fs.SetReadOnly("orb5ndx.dat", false);
  ASSERT_EQ(fs.Remove("orb5ndx.dat"), 0);
  fs.ClearLog();
  ASSERT_EQ(Run(ExportFormat::Csv), ExportOk);
  EXPECT_NE(out.str().find("ZOE YOUNG"), std::string::npos);
  EXPECT_TRUE(fs.Log().empty());
  EXPECT_FALSE(fs.Exists("orb5ndx.dat"));
}

TEST_F(Export, MissingDataFileGivesDiscorbsMessageAndCreatesNothing) {
  fs.SetReadOnly(".", false);
  fs.SetReadOnly("orb5.dat", false);
  ASSERT_EQ(fs.Remove("orb5.dat"), 0);
  fs.ClearLog();
  EXPECT_EQ(Run(ExportFormat::Json), ExportFailed);
  // Searching backwards from position 0 can match only at the start, so this asks whether the text
  // begins with the message; more may follow it.
  EXPECT_EQ(err.str().rfind("Program terminated due to missing or corrupted data files.\n", 0), 0u);
  // The message goes to `err` alone, so a program reading the output never finds it in place of
  // JSON.
  EXPECT_TRUE(out.str().empty());
  EXPECT_TRUE(fs.Log().empty());
}

TEST_F(Export, UnreadableDataFileGivesDiscorbsMessage) {
  // The fault stays on for the whole run, so a second try at opening the file fails as well.
  fs.FailAlways("open", EACCES, "orb5.dat");
  EXPECT_EQ(Run(ExportFormat::Text), ExportFailed);
  EXPECT_NE(err.str().find("Program terminated due to missing or corrupted data files."),
            std::string::npos);
}

// A damaged or converted record's times past 32767 seconds are the unsigned counts they are
// stored as, never negative, in every format.
TEST_F(Export, TimesPastThirtyTwoThousandSecondsAreNeverNegative) {
  // The field is a signed 16-bit number, so these casts store -32768 and -1. Read as unsigned they
  // are 32768 = 546 * 60 + 8 and 65535 = 1092 * 60 + 15.
  offsets = AddDataFile({MakeCd("LONG", "PLAY", "LP1",
                                {{"HOURS", static_cast<int16_t>(32768)},
                                 {"LONGEST", static_cast<int16_t>(65535)}})});
  fs.SetReadOnly(".", false);
  fs.SetReadOnly("orb5ndx.dat", false);
  // The index from SetUp lists two CDs and the data now holds one, so it has to be replaced along
  // with the data.
  fs.AddFile("orb5ndx.dat", IndexBytes(1, {offsets[0]}));
  ASSERT_EQ(Run(ExportFormat::Csv), ExportOk) << err.str();
  EXPECT_NE(out.str().find(",1,HOURS,,32768,546:08,no,"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(",2,LONGEST,,65535,1092:15,no,"), std::string::npos) << out.str();
  out.str("");
  ASSERT_EQ(Run(ExportFormat::Json), ExportOk) << err.str();
  nlohmann::json cds = nlohmann::json::parse(out.str());
  EXPECT_EQ(cds[0]["tracks"][0]["seconds"], 32768);
  EXPECT_EQ(cds[0]["tracks"][1]["length"], "1092:15");
  out.str("");
  ASSERT_EQ(Run(ExportFormat::Text), ExportOk) << err.str();
  // Minutes of three or four digits widen the column and push the title to the right; no digit is
  // cut off.
  EXPECT_NE(out.str().find("01 546:08 HOURS\n02 1092:15 LONGEST\n"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace discorb
