/*
 * Runs the real program through runDeadheat and judges it from outside: by its exit code, its
 * printed lines and the PNG files it writes. The fixture gives each test a home folder of its own,
 * where script() writes the commands for a run; reports() then turns the printed JSON lines into
 * objects to compare. Exit code 0 is a finished run, 1 a script that failed on a command, 2 a
 * refused command line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/support/run_program.h"

namespace dh {
namespace {

namespace fs = std::filesystem;

struct Program : testing::Test {
    // Set before the constructor body runs, which already needs the path. The test's name keeps
    // the tests of one run in separate folders.
    fs::path home = fs::temp_directory_path() /
                    ("deadheat-app-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Program() {
        // A run that was killed never reached the destructor, so its files may still lie here.
        fs::remove_all(home);
        fs::create_directories(home);
    }
    ~Program() override { fs::remove_all(home); }

    // Every call writes the same file, so a new script replaces the one before. The stream closes
    // on return, which puts the whole text on disk before the program is started.
    fs::path script(const std::vector<std::string>& lines) {
        const fs::path file = home / "script.jsonl";
        std::ofstream out(file);
        for (const auto& l : lines) out << l << '\n';
        return file;
    }
    // One JSON value per non-empty line. parse throws on anything else, so a stray line of plain
    // text on the program's output fails the test.
    static std::vector<nlohmann::json> reports(const std::string& out) {
        std::vector<nlohmann::json> r;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) r.push_back(nlohmann::json::parse(line));
        return r;
    }
    // Width and height from a PNG's header, or zeros when it is not one.
    static std::pair<int, int> pngSize(const fs::path& file) {
        // A PNG starts with an 8-byte signature, then the length and type of its header chunk (4
        // bytes each), then width at byte 16 and height at byte 20: 24 bytes hold all that is
        // needed. A missing or shorter file fails the read.
        std::ifstream in(file, std::ios::binary);
        std::vector<unsigned char> head(24);
        if (!in.read(reinterpret_cast<char*>(head.data()), 24) || head[1] != 'P' || head[2] != 'N' || head[3] != 'G')
            return {0, 0};
        // Four bytes, highest first: 0, 0, 3, 192 is 3 * 256 + 192 = 960.
        auto be = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
        return {be(16), be(20)};
    }
};

TEST_F(Program, ScriptTapsTypesReadsWaitsAndTakesAScreenshot) {
    const fs::path shot = home / "after.png";
    const fs::path file = script({
        R"({"cmd":"advance","seconds":0.6})",
        R"({"cmd":"tap","name":"Panel/Button"})",
        R"({"cmd":"read","name":"Panel/Clicks"})",
        "",
        R"({"cmd":"type","name":"Panel/NameField","text":"Ada","submit":true})",
        R"({"cmd":"tap","name":"Panel/Button"})",
        R"({"cmd":"waitFor","name":"Greeting/GreetingText","text":"Hello, Ada!","limit":2})",
        R"({"cmd":"screenshot","file":")" + shot.string() + R"("})",
        R"({"cmd":"read","name":"Nowhere"})",
    });
    const ProgramRun run =
        runDeadheat({"--offscreen", "--scene", "Showcase", "--width", "960", "--height", "540", "--script", file.string()}, home);
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    const auto r = reports(run.out);
    // Nine lines give six reports: the two taps, the two reads, type and waitFor. The advance, the
    // blank line and the screenshot print nothing, so an index into r is not a line number.
    ASSERT_EQ(r.size(), 6u) << run.out;
    EXPECT_EQ(r[0]["tap"], "Panel/Button");
    EXPECT_EQ(r[0]["hit"], "Button");
    EXPECT_EQ(r[1]["text"], "Clicks: 1");
    // Counted from 1 in the script file.
    EXPECT_EQ(r[1]["line"], 3);
    EXPECT_EQ(r[2]["hit"], "NameField");  // the type command taps the field first
    EXPECT_EQ(r[4]["waited"], "Greeting/GreetingText");
    // Reading an object that is not there is an answer, not a failure: the run still exits with 0,
    // while a tap on a missing object stops the script.
    EXPECT_EQ(r[5]["exists"], false);
    EXPECT_EQ(pngSize(shot), std::make_pair(960, 540));
}

TEST_F(Program, FailingCommandsStopTheScriptWithAReason) {
    struct Case {
        const char* mode;
        std::string line;
        const char* reason;
    };
    // Each line is run as the second of three; the reason is a piece of the expected error text,
    // not the whole message.
    const Case cases[] = {
        {"--headless", R"({"cmd":"screenshot","file":"x.png"})", "--offscreen"},
        {"--headless", R"({"cmd":"waitFor","name":"Greeting/GreetingText","text":"never","limit":0.5})", "timed out"},
        {"--headless", R"({"cmd":"tap","name":"NoSuchThing"})", "no object"},
        {"--headless", R"({"cmd":"fly"})", "unknown command"},
        {"--headless", R"(not json)", "not a JSON object"},
        {"--headless", R"({"cmd":"advance","seconds":-1})", "between 0 and"},
        {"--headless", R"({"cmd":"drag","finger":1,"to":[5,5]})", "not down"},
        {"--offscreen", R"({"cmd":"screenshot","file":"/no/such/folder/x.png"})", "cannot write"},
    };
    for (const Case& c : cases) {
        const fs::path file =
            script({R"({"cmd":"advance","seconds":0.1})", c.line, R"({"cmd":"read","name":"Panel"})"});
        const ProgramRun run = runDeadheat({c.mode, "--script", file.string()}, home);
        EXPECT_EQ(run.exitCode, 1) << c.line;
        const auto r = reports(run.out);
        // Stops the test when the report is missing, because r[0] below needs one. The advance
        // before the failing line prints nothing, and a second report would mean that the read
        // after it had run.
        ASSERT_EQ(r.size(), 1u) << c.line << "\n" << run.out;  // nothing after the failure runs
        EXPECT_EQ(r[0]["line"], 2) << c.line;
        EXPECT_NE(r[0]["error"].get<std::string>().find(c.reason), std::string::npos) << r[0]["error"];
    }
}

TEST_F(Program, CommandLineIsCheckedBeforeAnythingStarts) {
    const std::string shot = (home / "shot.png").string();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    const Case cases[] = {
        {{"--offscreen", "--at", "0.5", "--screenshot", shot}, 0},
        {{"--headless", "--at", "2"}, 0},
        {{"--help"}, 0},
        {{"--script", shot}, 2},  // a window takes no script (and the file does not exist yet)
        {{"--offscreen", "--screenshot", shot}, 2},  // no --at
        {{"--offscreen", "--headless", "--at", "1"}, 2},
        {{"--headless", "--screenshot", shot, "--at", "1"}, 2},
        {{"--headless", "--width", "10", "--at", "1"}, 2},
        {{"--headless", "--scene", "Nowhere", "--at", "1"}, 2},
        {{"--headless"}, 2},  // nothing to do
        {{"--headless", "--server", "ftp://example", "--at", "1"}, 2},
        {{"--headless", "--race", "1", "--benchmark-frames", "3"}, 2},  // frames are drawn
        {{"--offscreen", "--benchmark-frames", "3"}, 2},                // of a race
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch; the joined
    // arguments in the message tell which case it was.
    for (const Case& c : cases) {
        const ProgramRun run = runDeadheat(c.args, home);
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        EXPECT_EQ(run.exitCode, c.exitCode) << line << "\n" << run.err;
    }
    // The picture comes from the first case, which names no width or height, so this also pins the
    // default size.
    EXPECT_EQ(pngSize(shot), std::make_pair(1280, 720));
}

TEST_F(Program, BenchmarkFramesDrawsARaceAndPrintsItsFrameTimes) {
    const ProgramRun run =
        runDeadheat({"--offscreen", "--race", "1", "--benchmark-frames", "4", "--width", "320", "--height", "180"}, home);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // "4 frames at 320x180: 61.0 fps; frame ms p50 ... ; render ms p50 ..."
    int frames = 0, w = 0, h = 0;
    double fps = 0.0;
    // sscanf returns the number of values it filled, so 4 means that the frame count, both sizes
    // and the rate were all found.
    ASSERT_EQ(std::sscanf(run.out.c_str(), "%d frames at %dx%d: %lf fps", &frames, &w, &h, &fps), 4) << run.out;
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
    // The speed depends on the machine, so it only has to be above zero.
    EXPECT_GT(fps, 0.0);
    EXPECT_NE(run.out.find("render ms p50"), std::string::npos) << run.out;
}

// The build's shared cache is filled (or checked) through the command; a copy with one damaged
// file renders that one again and keeps the rest.
TEST_F(Program, TrackPicturesAreRenderedOnceThenKeptAndADamagedOneIsRenderedAgain) {
    // Lies beside the program and not in home, so the pictures outlive the test and a later run
    // can keep them.
    const fs::path shared = deadheatProgram().parent_path() / "test-cache" / "deadheat" / "track-pictures";
    const ProgramRun fill = runDeadheat({"--offscreen", "--track-pictures", shared.string()}, home);
    ASSERT_EQ(fill.exitCode, 0) << fill.out << fill.err;
    // Counts the lines with one outcome. The colon and comma around the word tie it to its place
    // in "track 07: rendered," so that the same word elsewhere is not counted.
    const auto count = [](const std::string& out, const std::string& word) {
        const std::string tag = ": " + word + ",";
        int n = 0;
        for (auto at = out.find(tag); at != std::string::npos; at = out.find(tag, at + 1)) ++n;
        return n;
    };
    // Only the sum is fixed: an empty cache gives 30 rendered, a full one 30 kept, a partly filled
    // one a mix.
    EXPECT_EQ(count(fill.out, "rendered") + count(fill.out, "kept"), 30) << fill.out;

    const fs::path copy = home / "pictures";
    // The damage below is done to a copy, so the shared pictures stay whole.
    fs::copy(shared, copy);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(copy))
        if (e.path().extension() == ".png") files.push_back(e.path());
    // Must stop the test on a wrong count, since files[7] is used below.
    ASSERT_EQ(files.size(), 30u) << "one picture per track, and nothing else";
    // A directory is listed in no fixed order; sorting by name makes index 7 the picture of track
    // 07.
    std::sort(files.begin(), files.end());
    std::ofstream(files[7], std::ios::trunc) << "damaged";
    const ProgramRun again = runDeadheat({"--offscreen", "--track-pictures", copy.string()}, home);
    ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_NE(again.out.find("track 07: rendered,"), std::string::npos) << again.out;
    // 30 pictures less the damaged one.
    EXPECT_EQ(count(again.out, "kept"), 29) << again.out;
    // The word written over the file is shorter than 24 bytes and would read as 0 x 0, so the
    // right size shows that the file was replaced.
    EXPECT_EQ(pngSize(files[7]), std::make_pair(384, 216));
}

}  // namespace
}  // namespace dh
