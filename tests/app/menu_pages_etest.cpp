// The menu's pages through the real program at 1280 x 720, offscreen, against the server it starts
// in-process, driven like a player after the tutorial race: the starting box and bag opened, a new
// head and body saved, the season, top and level tables, sound off and on, the camera distance,
// the credits; then a restart on the same device that finds the stored distance. The screenshots
// of each page stay in e2e-screenshots/pages/ of the build folder for a reviewer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/support/run_program.h"
#include "engine/assets/sprite_png.h"

namespace dh {
namespace {

namespace fs = std::filesystem;

struct Script {
    fs::path shots;
    std::vector<std::string> shotFiles;
    std::vector<nlohmann::json> lines;

    void cmd(nlohmann::json c) { lines.push_back(std::move(c)); }
    void advance(double s) { cmd({{"cmd", "advance"}, {"seconds", s}}); }
    void tap(const std::string& name, double after = 0.6) {
        cmd({{"cmd", "tap"}, {"name", name}});
        advance(after);
    }
    void waitShown(const std::string& name, double limit) {
        cmd({{"cmd", "waitFor"}, {"name", name}, {"active", true}, {"limit", limit}});
    }
    void read(const std::string& name) { cmd({{"cmd", "read"}, {"name", name}}); }
    void shot(const std::string& name) {
        shotFiles.push_back((shots / (name + ".png")).string());
        cmd({{"cmd", "screenshot"}, {"file", shotFiles.back()}});
    }
    // Runs the lines written so far; the reads by name (the last of each).
    std::map<std::string, nlohmann::json> run(const fs::path& home, const std::vector<std::string>& extra) {
        const fs::path file = home / "script.jsonl";
        {
            std::ofstream out(file);
            for (const auto& l : lines) out << l.dump() << '\n';
        }
        lines.clear();
        std::vector<std::string> args = {"--offscreen", "--width", "1280", "--height", "720", "--mute", "--script", file.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const ProgramRun r = runDeadheat(args, home);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        std::map<std::string, nlohmann::json> reads;
        std::istringstream out(r.out);
        for (std::string line; std::getline(out, line);) {
            const auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.contains("read")) reads[j["read"].get<std::string>()] = j;
        }
        return reads;
    }
};

// The level card's picture (x 195-578, y 268-478 from the bottom at 1280 x 720) shows a rendered
// track: varied colours all over, not the one flat stand-in of a run without a renderer.
void expectARenderedTrackPicture(const std::string& shot) {
    std::string error;
    const SpriteRef frame = readSpritePng(shot, "shot", 1280, 720, error);
    ASSERT_TRUE(frame) << error;
    double sum = 0.0, squares = 0.0;
    int flat = 0, all = 0;
    for (int y = 268; y < 478; ++y)
        for (int x = 195; x < 578; ++x, ++all) {
            const std::uint8_t* p = &frame->rgba[(static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 4];
            const double luminance = (0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]) / 255.0;
            sum += luminance;
            squares += luminance * luminance;
            if (std::abs(p[0] - 40) < 6 && std::abs(p[1] - 44) < 6 && std::abs(p[2] - 56) < 6) ++flat;
        }
    const double mean = sum / all;
    EXPECT_GT(std::sqrt(squares / all - mean * mean), 0.03) << "the level card's picture has no detail";
    EXPECT_LT(static_cast<double>(flat) / all, 0.2) << "the level card shows the stand-in";
}

TEST(MenuPages, EachPageOpensAndARestartKeepsTheOptions) {
    const fs::path home = fs::temp_directory_path() / ("deadheat-menu-pages-etest-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    Script s;
    s.shots = deadheatProgram().parent_path() / "e2e-screenshots" / "pages";
    fs::create_directories(s.shots);

    // The tutorial race and naming.
    s.waitShown("ButtonPlay", 10);
    s.advance(0.5);
    s.tap("ButtonPlay", 0.1);
    s.waitShown("panelTutorial1", 20);
    s.tap("panelTutorial1", 0.1);
    s.waitShown("panelTutorial2", 400);
    s.advance(0.5);
    s.tap("panelTutorial2/next", 0.1);
    s.tap("panelTutorial3/next", 0.3);
    s.tap("panelGender/female", 0.3);
    s.cmd({{"cmd", "type"}, {"name", "nameInputFild"}, {"text", "Zoe42"}});
    s.tap("panelName/save", 0.3);
    s.waitShown("ButtonPlay", 30);
    s.advance(1);
    // The race tab with the level table; the loot pages.
    s.tap("ButtonPlay", 1.0);
    s.shot("p01-race-level-table");
    s.tap("buttons1", 1.0);
    s.shot("p02-loot-boxes");
    s.tap("buttonOpenBox1", 1.0);
    for (double after : {0.3, 0.3, 0.6}) s.tap("box1", after);
    s.shot("p03-box-new-car");
    s.tap("buttonNewCar", 0.8);
    s.tap("buttonOpenBox1", 0.6);
    s.shot("p04-info-buy-box");
    s.tap("panelInfo/card/close", 0.5);
    s.tap("buttonSubPageLoot", 0.8);
    s.read("lootBag");
    s.shot("p05-loot-bag");
    s.tap("buttonOpenBag", 1.0);
    s.tap("bag", 2.0);
    s.shot("p06-bag-item-on-character");
    s.tap("buttonSubPageLoot", 1.0);
    s.shot("p07-character");
    s.tap("buttonAddHead", 0.3);
    s.tap("buttonAddBody", 0.3);
    s.shot("p08-character-changed");
    s.tap("buttonSave", 2.0);
    s.read("buttonSave");
    s.tap("buttonSubPageLoot", 1.0);
    s.read("textTimeOffer");
    s.shot("p09-offer");
    s.tap("buttonSubPageLoot", 1.0);
    s.shot("p10-garage");
    // The season and top tabs.
    s.tap("buttons2", 1.5);
    s.read("NameSeason");
    s.shot("p11-season");
    s.tap("buttons3", 3.0);
    s.read("topReady");
    s.shot("p12-top");
    s.tap("ButtonCancelPanel1", 1.0);
    // Options: sound off and on, the distance up twice; the credits.
    s.tap("ButtonOptions", 1.0);
    s.shot("p13-options");
    s.tap("soundButton", 0.3);
    s.shot("p14-options-sound-off");
    s.tap("soundButton", 0.3);
    s.tap("buttonAddDistance", 0.3);
    s.tap("buttonAddDistance", 0.5);
    s.shot("p15-options-distance");
    s.tap("panelOptions/ButtonCancelPanelOther", 1.0);
    s.tap("ButtonCredits", 1.0);
    s.shot("p16-credits");
    s.tap("panelCredits/ButtonCancelPanelOther", 1.0);
    s.shot("p17-main");
    auto reads = s.run(home, {"--autopilot"});
    EXPECT_EQ(reads["lootBag"]["text"], "1") << "the starting bag";
    EXPECT_EQ(reads["buttonSave"]["active"], false) << "the save was answered";
    EXPECT_NE(reads["textTimeOffer"]["text"], "") << "the offer counts down";
    EXPECT_EQ(reads["NameSeason"]["text"], "Zoe42");
    EXPECT_EQ(reads["topReady"]["active"], true) << "the top table was fetched";

    // The same device again: the options page shows the stored distance.
    s.waitShown("ButtonPlay", 30);
    s.advance(1);
    s.tap("ButtonOptions", 1.0);
    s.read("textDistance");
    s.shot("p18-options-after-restart");
    reads = s.run(home, {});
    EXPECT_EQ(reads["textDistance"]["text"], "8");
    for (const std::string& f : s.shotFiles) EXPECT_GT(fs::exists(f) ? fs::file_size(f) : 0u, 10'000u) << f;
    expectARenderedTrackPicture(s.shotFiles.front());
    fs::remove_all(home);
}

}  // namespace
}  // namespace dh
