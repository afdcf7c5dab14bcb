/*
 * Checks loadConfig with two tables, one of inputs that load and one of inputs that must fail, and
 * a single test for a file that may be absent. A case writes its text to config.json in a fresh
 * temporary folder, or leaves the file out, and passes the path, a flag and the overrides. The
 * expected values show which layer won: defaults, file or overrides. The flag is true in both
 * tables and false in the last test, where a missing file is no error.
 */
#include <gtest/gtest.h>

#include "services/config_loader.h"
#include "services/support/temp_folder.h"

namespace dh {
namespace {

// One row of the merge table. The rows fill `expected` by position, so they depend on the order of
// Config's fields: base URL, store page, ad unit.
struct MergeCase {
    const char* name;
    const char* file;  // nullptr: no file
    ConfigOverrides overrides;
    Config expected;
};

class ConfigMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(ConfigMerge, DefaultsThenFileThenOverrides) {
    test::TempFolder folder;
    // Stays an empty path when the row has no file. That loads the defaults even with the flag
    // set, unlike a path that names a missing file.
    std::filesystem::path file;
    if (GetParam().file) {
        file = folder / "config.json";
        test::writeText(file, GetParam().file);
    }
    ConfigResult result = loadConfig(file, true, GetParam().overrides);
    // Stops the case here on an error, so the fields are compared only after a successful load.
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.config.ServiceBaseUrl, GetParam().expected.ServiceBaseUrl);
    EXPECT_EQ(result.config.StorePageUrl, GetParam().expected.StorePageUrl);
    EXPECT_EQ(result.config.RewardedAdUnitId, GetParam().expected.RewardedAdUnitId);
}

// All three values differ from the defaults, so a result shows at once whether it came from the
// file.
const char* kFullFile = R"({"ServiceBaseUrl": "https://file.example/api", "StorePageUrl": "https://file.example/store",
                            "RewardedAdUnitId": "file-unit"})";

// In OverridesOverFile the base URL and ad unit come from the overrides, while the store page,
// left as nullopt, keeps the file's value. TrailingSlashDropped loses both slashes: a base ending
// in "api//" ends in "api". The row names become part of the test names, so they must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigMerge,
    testing::Values(
        MergeCase{"Defaults", nullptr, {}, {"", "https://deadheat.example/store", "sandbox-rewarded"}},
        MergeCase{"EmptyFileObject", "{}", {}, {"", "https://deadheat.example/store", "sandbox-rewarded"}},
        MergeCase{
            "FileOverDefaults", kFullFile, {}, {"https://file.example/api", "https://file.example/store", "file-unit"}},
        MergeCase{"PartOfAFile",
                  R"({"RewardedAdUnitId": "file-unit"})",
                  {},
                  {"", "https://deadheat.example/store", "file-unit"}},
        MergeCase{
            "OverridesOverFile",
            kFullFile,
            {.ServiceBaseUrl = "http://127.0.0.1:8080", .StorePageUrl = std::nullopt, .RewardedAdUnitId = "cli-unit"},
            {"http://127.0.0.1:8080", "https://file.example/store", "cli-unit"}},
        // an explicit empty base means the embedded server, even when the file names one
        MergeCase{"EmptyOverrideWins",
                  kFullFile,
                  {.ServiceBaseUrl = "", .StorePageUrl = std::nullopt, .RewardedAdUnitId = std::nullopt},
                  {"", "https://file.example/store", "file-unit"}},
        MergeCase{"TrailingSlashDropped",
                  R"({"ServiceBaseUrl": "https://file.example/api//"})",
                  {},
                  {"https://file.example/api", "https://deadheat.example/store", "sandbox-rewarded"}}),
    [](const testing::TestParamInfo<MergeCase>& p) { return p.param.name; });

struct BadCase {
    const char* name;
    const char* file;  // nullptr: the named file does not exist
    ConfigOverrides overrides;
    const char* fault;  // part of the error text
};

class BadConfig : public testing::TestWithParam<BadCase> {};

TEST_P(BadConfig, IsAClearError) {
    test::TempFolder folder;
    // The path is named in every row, so a row without text asks for a file that is not there.
    std::filesystem::path file = folder / "config.json";
    if (GetParam().file) test::writeText(file, GetParam().file);
    ConfigResult result = loadConfig(file, true, GetParam().overrides);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find(GetParam().fault), std::string::npos) << result.error;
}

// The rows go from the outside in: file present, valid JSON, an object, known keys, string values,
// allowed values. Key names are case-sensitive, as the lower-case "serviceBaseUrl" shows.
// BadOverride has a harmless file, so its error can only come from the override: overrides obey
// the same URL rule. An empty ad unit is refused, though an empty base URL is allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadConfig,
    testing::Values(BadCase{"Missing", nullptr, {}, "config.json not found"},
                    BadCase{"NotJson", "ServiceBaseUrl=https://x", {}, "config.json: not valid JSON"},
                    BadCase{"Truncated", R"({"StorePageUrl": "https://x")", {}, "not valid JSON"},
                    BadCase{"NotAnObject", R"(["https://x"])", {}, "must be a JSON object"},
                    BadCase{"UnknownKey", R"({"serviceBaseUrl": "https://x"})", {}, "unknown key \"serviceBaseUrl\""},
                    BadCase{"NotAString", R"({"RewardedAdUnitId": 5})", {}, "\"RewardedAdUnitId\" must be a string"},
                    BadCase{"BaseNotWeb", R"({"ServiceBaseUrl": "ftp://x"})", {}, "ServiceBaseUrl must be"},
                    BadCase{"StoreNotWeb", R"({"StorePageUrl": "market://x"})", {}, "StorePageUrl must be"},
                    BadCase{"EmptyAdUnit", R"({"RewardedAdUnitId": ""})", {}, "RewardedAdUnitId must not be empty"},
                    BadCase{"BadOverride", "{}", {.ServiceBaseUrl = "localhost:8080"}, "ServiceBaseUrl must be"}),
    [](const testing::TestParamInfo<BadCase>& p) { return p.param.name; });

// The same missing file as in the "Missing" row, but with the flag false: the load succeeds and
// the default ad unit remains.
TEST(ConfigFile, AnAbsentDefaultFileIsFine) {
    test::TempFolder folder;
    ConfigResult result = loadConfig(folder / "config.json", false, {});
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.config.RewardedAdUnitId, "sandbox-rewarded");
}

}  // namespace
}  // namespace dh
