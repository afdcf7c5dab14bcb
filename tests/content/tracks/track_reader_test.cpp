/*
 * Feeds JSON text to `parseTrackFile` and files on disk to `readTrackFile`, and checks the values,
 * the defaults and the wording of the errors. The text cases start from `kTrack`, which must
 * itself stay valid, and `edit` changes one spot so that a refusal has a single cause. Errors are
 * expected to begin with the path, and a refused parse must leave the caller's `TrackFile` as it
 * was. The disk tests cover what the text alone cannot show: files that are absent, of the wrong
 * kind or too large.
 */
#include "content/tracks/track_reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace dh {
namespace {

// A small valid point-to-point track; each case edits one spot of it.
const std::string kTrack = R"({
  "format": 1, "name": "T", "timer": 60, "loop": false, "roadWidth": 16,
  "defaults": { "lanes": 3, "typeCurve": 0.7, "timeMin": 5, "timeMax": 20 },
  "start": { "x": 1, "y": 2, "z": 3, "heading": 90 },
  "pieces": [
    { "type": "straight", "length": 60, "rise": 2 },
    { "type": "curve", "radius": 30, "angle": -45, "typeCurve": 1, "lanes": 4 },
    { "type": "ramp", "length": 40, "height": 1, "rampLength": 6 }
  ]
})";

// Only the first occurrence is replaced, so `from` has to be specific: "lanes" with 3 stands in
// the defaults and with 4 in piece 1. A text that is not found fails the test, since the case
// would otherwise run on the unedited track; the guard also keeps `replace` from throwing on npos.
std::string edit(const std::string& from, const std::string& to) {
    std::string t = kTrack;
    const auto at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) t.replace(at, from.size(), to);
    return t;
}

// A point-to-point track of `count` straights of `length` m.
std::string manyPieces(std::size_t count, int length) {
    std::string pieces;
    // The separator goes before each piece but the first, because JSON allows no trailing comma.
    for (std::size_t i = 0; i < count; ++i)
        pieces += (i ? ", " : "") + std::string(R"({ "type": "straight", "length": )") + std::to_string(length) + " }";
    return R"({ "format": 1, "timer": 60, "pieces": [)" + pieces + "] }";
}

// Piece 0 sets neither `typeCurve` nor the times and must show the defaults 0.7 and 5, while piece
// 1 overrides with 1 and 4 lanes. The grid section belongs to no piece, so its 3 lanes can come
// only from the defaults.
TEST(TrackReader, ReadsEveryValueAndAppliesDefaultsUnderPieceValues) {
    TrackFile f;
    std::string error;
    ASSERT_TRUE(parseTrackFile(kTrack, "t.json", f, error)) << error;
    EXPECT_EQ(f.path, "t.json");
    EXPECT_DOUBLE_EQ(f.timer, 60.0);
    EXPECT_FALSE(f.loop);
    EXPECT_FLOAT_EQ(f.startHeading, 90.0f);
    EXPECT_FLOAT_EQ(f.startY, 2.0f);
    ASSERT_EQ(f.pieces.size(), 3u);
    EXPECT_EQ(f.pieces[0].type, PieceType::straight);
    EXPECT_FLOAT_EQ(f.pieces[0].rise, 2.0f);
    EXPECT_FLOAT_EQ(f.pieces[0].section.typeCurve, 0.7f);
    EXPECT_EQ(f.pieces[0].section.timeMin, 5);
    EXPECT_EQ(f.pieces[1].type, PieceType::curve);
    EXPECT_FLOAT_EQ(f.pieces[1].angle, -45.0f);
    EXPECT_FLOAT_EQ(f.pieces[1].section.typeCurve, 1.0f);
    EXPECT_EQ(f.pieces[1].section.lanes, 4);
    EXPECT_EQ(f.pieces[2].type, PieceType::ramp);
    EXPECT_FLOAT_EQ(f.pieces[2].rampLength, 6.0f);
    EXPECT_EQ(f.gridSection.lanes, 3);
    EXPECT_FALSE(f.gridSection.idem);
    EXPECT_EQ(f.theme, SceneryTheme::meadow);  // no theme key

    // Each theme goes out through `themeName` and back through the parser, so a theme added to the
    // enum but unknown to either side fails here. The same `f` is reused, so a successful parse
    // has to overwrite the previous theme.
    for (int i = 0; i < kSceneryThemeCount; ++i) {
        const auto theme = static_cast<SceneryTheme>(i);
        ASSERT_TRUE(parseTrackFile(edit(R"("roadWidth": 16)", std::string(R"("roadWidth": 16, "theme": ")") + themeName(theme) + "\""),
                                   "t.json", f, error))
            << error;
        EXPECT_EQ(f.theme, theme);
    }
}

struct Refusal {
    const char* what;
    std::string text;
    const char* message;  // the error must contain this
};

// Prints the case by name when it fails; GoogleTest looks it up in the namespace of `Refusal`.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

class TrackReaderRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(TrackReaderRefuses, NamingTheFileAndThePiece) {
    TrackFile f;
    // A marker that no case contains: if the parser wrote into `f` before finding the error, the
    // name would change.
    f.name = "untouched";
    std::string error;
    // The path serves only as the prefix of the message; the text is passed in directly, so no
    // such file has to exist.
    EXPECT_FALSE(parseTrackFile(GetParam().text, "assets/tracks/07.json", f, error));
    EXPECT_EQ(error.rfind("assets/tracks/07.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    EXPECT_EQ(f.name, "untouched");  // nothing half-read is handed out
}

// Several cases sit right on a limit: a radius of 8 equals half the 16 m road and a slope of 40
// equals its piece, and both are refused. 201 pieces of 20 m make only 4020 m, so the count alone
// is at fault; eleven of 2000 m reach exactly 20000 with piece 9 and pass it with piece 10. The
// "no pieces" edit hands the old array to a key "x" to keep the JSON well formed, and the missing
// pieces must still be what is reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackReaderRefuses,
    testing::Values(
        Refusal{"cut short", kTrack.substr(0, kTrack.size() / 2), "damaged file"},
        Refusal{"number past the double range", edit(R"("timer": 60)", R"("timer": 1e999)"), "damaged file"},
        Refusal{"too many pieces", manyPieces(kMaxTrackPieces + 1, 20), "at most 200 pieces, not 201"},
        Refusal{"road too long", manyPieces(11, 2000), "piece 10 (straight): the road is longer than 20000 m"},
        Refusal{"not an object", "[1, 2]", "damaged file: the top level must be an object"},
        Refusal{"no par time", edit(R"("timer": 60,)", ""), "timer is missing"},
        Refusal{"par time as text", edit(R"("timer": 60)", R"("timer": "60")"), "timer must be a number"},
        Refusal{"unknown format", edit(R"("format": 1)", R"("format": 2)"), "format must be from 1 to 1"},
        Refusal{"laps on a point-to-point track", edit(R"("loop": false,)", R"("loop": false, "laps": 2,)"),
                "laps must be 1"},
        Refusal{"key with a line break, shown escaped on one line", edit(R"("roadWidth")", R"("road\nWidth")"),
                R"(unknown key "road\nWidth")"},
        Refusal{"misspelt top-level key", edit(R"("roadWidth")", R"("roadwidth")"), "unknown key \"roadwidth\""},
        Refusal{"misspelt piece key", edit(R"("radius": 30)", R"("radious": 30)"), "piece 1 (curve): radius is missing"},
        Refusal{"unknown piece type", edit(R"("type": "ramp")", R"("type": "loop")"),
                "piece 2: type must be straight, curve or ramp"},
        Refusal{"curve tighter than the road", edit(R"("radius": 30)", R"("radius": 8)"),
                "piece 1 (curve): radius must be more than half the road width"},
        Refusal{"curve of no angle", edit(R"("angle": -45)", R"("angle": 0)"), "piece 1 (curve): angle must not be 0"},
        Refusal{"straight too steep", edit(R"("rise": 2)", R"("rise": 20)"), "piece 0 (straight): rise must be at most"},
        Refusal{"ramp slope longer than the piece", edit(R"("rampLength": 6)", R"("rampLength": 40)"),
                "piece 2 (ramp): rampLength must be shorter"},
        Refusal{"ramp too steep", edit(R"("height": 1,)", R"("height": 4,)"), "piece 2 (ramp): height must be at most"},
        Refusal{"fractional lanes", edit(R"("lanes": 4)", R"("lanes": 2.5)"), "piece 1 (curve): lanes must be a whole"},
        Refusal{"no lanes", edit(R"("lanes": 4)", R"("lanes": 0)"), "piece 1 (curve): lanes must be from 1"},
        Refusal{"delay bounds crossed", edit(R"("timeMax": 20)", R"("timeMax": 2)"),
                "defaults: timeMax must not be below timeMin"},
        Refusal{"gate that may not act", edit(R"("lanes": 4)", R"("lanes": 4, "probability": 50)"),
                "piece 1 (curve): probability must be 100"},
        Refusal{"no pieces", edit(R"("pieces": [)", R"("pieces": [], "x": [)"), "pieces is missing or empty"},
        Refusal{"unknown theme", edit(R"("roadWidth": 16)", R"("roadWidth": 16, "theme": "moon")"),
                "theme must be meadow, forest, desert, snow, city or graveyard, not \"moon\""},
        Refusal{"theme as a number", edit(R"("roadWidth": 16)", R"("roadWidth": 16, "theme": 2)"), "theme must be a text"},
        Refusal{"piece not an object", edit(R"({ "type": "straight", "length": 60, "rise": 2 })", "7"),
                "piece 0: must be an object"}),
    [](const testing::TestParamInfo<Refusal>& i) {
        // GoogleTest accepts only letters, digits and underscores in a name, so "cut short"
        // becomes "cut_short". Two descriptions that differ only in punctuation would collide.
        std::string n = i.param.what;
        // The cast matters because `isalnum` is undefined for negative values, which a plain
        // `char` can hold.
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(TrackReader, AFileThatCannotBeOpenedIsNamed) {
    TrackFile f;
    std::string error;
    EXPECT_FALSE(readTrackFile("/nonexistent/99.json", f, error));
    EXPECT_EQ(error, "/nonexistent/99.json: cannot be read");
}

TEST(TrackReader, OnlyARegularFileOfBoundedSizeIsRead) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("dh-track-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "folder.json");
    // Opening a pipe for reading normally waits for a writer, and there is none here, so the
    // reader has to look at the kind of file before it opens it or this test would hang.
    ASSERT_EQ(::mkfifo((folder / "fifo.json").c_str(), 0600), 0);
    // One byte over the limit. The unnamed streams here close at the end of their statement, so
    // the contents are on disk before they are read.
    std::ofstream(folder / "large.json") << std::string(kMaxTrackFileBytes + 1, ' ');
    std::ofstream(folder / "fine.json") << kTrack;
    for (const char* name : {"folder.json", "fifo.json", "large.json"}) {
        TrackFile f;
        std::string error;
        EXPECT_FALSE(readTrackFile((folder / name).string(), f, error)) << name;
        // The path followed by " is " separates these refusals from parse errors, which put a
        // colon after the path. The blanks in the large file must therefore be turned down for
        // their size, not as damaged JSON.
        EXPECT_EQ(error.rfind((folder / name).string() + " is ", 0), 0u) << error;
    }
    TrackFile f;
    std::string error;
    // A good file in the same folder shows that the refusals came from the files themselves and
    // not from the location.
    EXPECT_TRUE(readTrackFile((folder / "fine.json").string(), f, error)) << error;
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace dh
