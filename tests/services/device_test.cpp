/*
 * Tests the device id kept in a file, the facts reported about the machine, and the opening of web
 * links. Each SystemDevice has its id file in a temporary folder, and the link tests swap the
 * launcher for a lambda, so no browser starts. LogCapture counts log lines: a valid stored id logs
 * nothing, while a replaced or unsaved one logs a single line. The link table runs against
 * ScriptedDevice as well, which keeps the fake's answers equal to the real ones.
 */
#include <gtest/gtest.h>

#include "services/device_id.h"
#include "services/log_capture.h"
#include "services/scripted_device.h"
#include "services/spawn_process.h"
#include "services/support/temp_folder.h"
#include "services/system_device.h"

namespace dh {
namespace {

// xxxxxxxx-xxxx-4xxx-Vxxx-xxxxxxxxxxxx, lower-case hex, V one of 8 9 a b.
bool isUuidV4(const std::string& id) {
    // In this pattern h stands for a hex digit and V for the variant digit; other characters stand
    // for themselves. Position 14 thus accepts only 4, and position 19 one of 8, 9, a or b. The
    // lengths are compared first because the loop indexes the pattern by the id's length.
    const std::string shape = "hhhhhhhh-hhhh-4hhh-Vhhh-hhhhhhhhhhhh";
    if (id.size() != shape.size()) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        const std::string allowed = shape[i] == 'h'   ? "0123456789abcdef"
                                    : shape[i] == 'V' ? "89ab"
                                                      : std::string(1, shape[i]);
        if (allowed.find(id[i]) == std::string::npos) return false;
    }
    return true;
}

class DeviceIdFile : public testing::Test {
protected:
    // Builds a new device on each call, so an id that repeats must have come from the file and not
    // from memory. It reads `file` when called, which lets a test change the path first.
    SystemDevice device() { return SystemDevice({.idFile = file, .launcher = nullptr}); }

    test::TempFolder folder;
    // The folders below the temporary one do not exist yet, so saving the first id has to create
    // them too.
    std::filesystem::path file = folder / "data/deadheat/device-id";
};

TEST_F(DeviceIdFile, IsGeneratedOnceAndKept) {
    std::string id = device().deviceId();
    EXPECT_TRUE(isUuidV4(id)) << id;
    EXPECT_EQ(test::readText(file), id + "\n");
    EXPECT_EQ(device().deviceId(), id);
    EXPECT_EQ(device().deviceId(), id);
}

TEST(DeviceId, NewIdsDiffer) { EXPECT_NE(newDeviceId(), newDeviceId()); }

// `stored` is a std::string, not a C string, so that a row can hold a NUL byte.
struct IdCase {
    const char* name;
    std::string stored;
    const char* kept;  // nullptr: replaced by a new id
};

// DeviceIdFile already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class StoredDeviceId : public DeviceIdFile, public testing::WithParamInterface<IdCase> {};

TEST_P(StoredDeviceId, IsKeptOnlyWhenValid) {
    std::filesystem::create_directories(file.parent_path());
    test::writeText(file, GetParam().stored);
    LogCapture log;
    std::string id = device().deviceId();
    if (GetParam().kept) {
        EXPECT_EQ(id, GetParam().kept);
        EXPECT_EQ(log.lines().size(), 0u) << log.joined();
    } else {
        EXPECT_TRUE(isUuidV4(id)) << id;
        EXPECT_EQ(test::readText(file), id + "\n");
        EXPECT_EQ(log.lines().size(), 1u) << log.joined();
    }
    // A second device must give the same id in both branches, which shows that a replacement was
    // really stored.
    EXPECT_EQ(device().deviceId(), id);
}

// The length limit lies between 64 characters, kept, and 65, replaced. A line ending at the end is
// dropped, so "abc\r\n" gives "abc", but a line break in the middle spoils the id. The Nul row
// passes the length 5 explicitly; without it the string would end after "ab" and the row would no
// longer test a NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredDeviceId,
    testing::Values(IdCase{"Uuid", "3f2b8c1e-5a4d-4e6f-9b1a-0c2d3e4f5a6b\n", "3f2b8c1e-5a4d-4e6f-9b1a-0c2d3e4f5a6b"},
                    IdCase{"NoNewline", "Abc-123", "Abc-123"}, IdCase{"CrLf", "abc\r\n", "abc"},
                    IdCase{"LongestValid", std::string(64, 'x'),
                           "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
                    IdCase{"Empty", "", nullptr}, IdCase{"OnlyNewline", "\n", nullptr},
                    IdCase{"TooLong", std::string(65, 'x'), nullptr}, IdCase{"Space", "abc def", nullptr},
                    IdCase{"TwoLines", "abc\ndef", nullptr}, IdCase{"Separator", "abc,def", nullptr},
                    IdCase{"Slash", "../etc", nullptr}, IdCase{"NonAscii", "zoë", nullptr},
                    IdCase{"Nul", std::string("ab\0cd", 5), nullptr}),
    [](const testing::TestParamInfo<IdCase>& p) { return p.param.name; });

TEST_F(DeviceIdFile, AnUnwritableFolderStillGivesAnIdForThisRun) {
    // A plain file stands where the folder should be, so the id cannot be saved whatever rights
    // the user running the test has.
    test::writeText(folder / "blocked", "");
    file = folder / "blocked/device-id";
    LogCapture log;
    EXPECT_TRUE(isValidDeviceId(device().deviceId()));
    EXPECT_EQ(log.lines().size(), 1u) << log.joined();
}

TEST(SystemDeviceInfo, ReportsMemoryAndVersion) {
    test::TempFolder folder;
    SystemDevice device({.idFile = folder / "device-id", .launcher = nullptr});
    EXPECT_GT(device.systemMemoryMb(), 0);
    EXPECT_EQ(device.appVersion(), "1.0");
}

struct UrlCase {
    const char* url;
    bool opens;
};

class OpenUrl : public testing::TestWithParam<UrlCase> {};

TEST_P(OpenUrl, PassesOnlyWebUrlsToXdgOpenAsOneArgument) {
    test::TempFolder folder;
    std::vector<std::vector<std::string>> launched;
    SystemDevice device({.idFile = folder / "device-id", .launcher = [&](const std::vector<std::string>& argv) {
                             launched.push_back(argv);
                             return true;
                         }});
    LogCapture log;
    EXPECT_EQ(device.openUrl(GetParam().url), GetParam().opens);
    if (GetParam().opens) {
        // Exactly one launch, with the URL unchanged as a single argument. A refused URL must not
        // reach the launcher at all.
        EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", GetParam().url}}));
    } else {
        EXPECT_TRUE(launched.empty());
    }

    ScriptedDevice scripted;
    EXPECT_EQ(scripted.openUrl(GetParam().url), GetParam().opens);
    EXPECT_EQ(scripted.openedUrls.size(), GetParam().opens ? 1u : 0u);
}

// The scheme may be in upper case, but it must start the text and be followed by something. A
// space, a line break or a non-ASCII letter refuses the whole URL, and a leading dash cannot pass
// as an option.
INSTANTIATE_TEST_SUITE_P(Cases, OpenUrl,
                         testing::Values(UrlCase{"https://deadheat.example/store", true},
                                         UrlCase{"http://deadheat.example/", true}, UrlCase{"HTTPS://X", true},
                                         // shell syntax means nothing: no shell sees it
                                         UrlCase{"https://x/?a=1;reboot&b=$(id)|`id`", true}, UrlCase{"", false},
                                         UrlCase{"https://", false}, UrlCase{"ftp://deadheat.example/", false},
                                         UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                                         UrlCase{"deadheat.example", false}, UrlCase{"-https://x", false},
                                         UrlCase{" https://x", false}, UrlCase{"https://x y", false},
                                         UrlCase{"https://x\n--help", false}, UrlCase{"https://zoë.example", false}));

TEST(OpenUrlLauncher, AFailedStartIsReported) {
    test::TempFolder folder;
    // The URL used here is a valid one, so the false result and the log line come from the
    // launcher's failure and not from the URL check.
    SystemDevice device(
        {.idFile = folder / "device-id", .launcher = [](const std::vector<std::string>&) { return false; }});
    LogCapture log;
    EXPECT_FALSE(device.openUrl("https://deadheat.example/store"));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(SpawnProcess, StartsProgramsFromPathAndReportsMissingOnes) {
    EXPECT_TRUE(spawnProcess({"true"}));
    // `true` ignores its arguments, so this checks only that odd text among them does not stop the
    // start.
    EXPECT_TRUE(spawnProcess({"true", "--", "; rm -rf /"}));
    EXPECT_FALSE(spawnProcess({"dh-no-such-program"}));
    // An empty list has no program name to read, so it must give false, just like an empty name.
    EXPECT_FALSE(spawnProcess({}));
    EXPECT_FALSE(spawnProcess({""}));
}

}  // namespace
}  // namespace dh
