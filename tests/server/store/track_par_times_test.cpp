// Par times from the track files, with the default for tracks that have none.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "server/store/track_par_times.h"
#include "server/support/test_database.h"

namespace dh::server {
namespace {

TEST(TrackParTimes, FilesGiveParTimesMissingOnesTheDefaultBrokenOnesNone) {
    const std::string folder = testing::makeTempFolder();
    // The temporary stream closes at the end of the statement, so the text is on disk before load
    // reads it.
    const auto write = [&](const char* name, const char* text) { std::ofstream(folder + "/" + name) << text; };
    write("00.json", R"({"timer": 61.5, "pieces": []})");
    write("01.json", R"({"timer": 0})");
    write("02.json", R"({"pieces": []})");
    write("03.json", R"(not json)");
    write("04.json", R"({"timer": "60"})");
    write("05.json", R"([1, 2])");
    std::filesystem::create_directory(folder + "/06.json");
    ASSERT_EQ(::mkfifo((folder + "/07.json").c_str(), 0600), 0) << "a FIFO must neither block nor be read";
    // The number is too large for a double, so it yields no par time.
    write("08.json", R"({"timer": 1e999})");
    // Well-formed JSON with a usable timer, but over 5 MiB long (5 << 20 bytes of padding): its
    // size alone is what rules it out.
    std::ofstream(folder + "/09.json") << R"({"timer": 60, "pad": ")" << std::string(5 << 20, 'x') << R"("})";

    const TrackParTimes times = TrackParTimes::load(folder, 90);
    // A missing file gives the default of 90 only for tracks within range: 10 and 29 get it, while
    // 30 and -1 get nothing. A file that is present but unusable gives nothing either, so its
    // fault is not hidden by the default.
    const struct {
        int track;
        std::optional<double> par;
    } cases[] = {
        {0, 61.5}, {1, std::nullopt}, {2, std::nullopt}, {3, std::nullopt}, {4, std::nullopt},
        {5, std::nullopt}, {6, std::nullopt}, {7, std::nullopt}, {8, std::nullopt}, {9, std::nullopt},
        {10, 90.0}, {29, 90.0}, {30, std::nullopt}, {-1, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(times.parSeconds(c.track), c.par) << "track " << c.track;
    EXPECT_EQ(times.withFiles(), std::set<int>{0});
    // One problem for each of 01 to 09; tracks with no file add none.
    EXPECT_EQ(times.problems().size(), 9u);
    std::filesystem::remove_all(folder);
}

TEST(TrackParTimes, NoFolderAtAllIsNoError) {
    const TrackParTimes times = TrackParTimes::load("/nonexistent/dh/tracks", 90);
    EXPECT_TRUE(times.withFiles().empty());
    EXPECT_TRUE(times.problems().empty());
    EXPECT_EQ(times.parSeconds(12), 90.0);
}

}  // namespace
}  // namespace dh::server
