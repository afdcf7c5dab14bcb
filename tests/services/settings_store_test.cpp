/*
 * Runs one set of contract tests against both an in-memory and a JSON file settings store, then
 * tests what concerns the file alone. The contract fixture builds its store through the factory in
 * its parameter, so a test body sees nothing but the SettingsStore interface. The file tests work
 * on settings.json inside a fresh temporary folder and usually open a second store on the same
 * path, which shows what reached the disk rather than what the first one remembers. Where a test
 * counts log lines, the LogCapture has to exist before the store is constructed, because loading
 * may already warn.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <functional>
#include <memory>

#include "services/json_settings_store.h"
#include "services/log_capture.h"
#include "services/memory_settings_store.h"
#include "services/support/temp_folder.h"

namespace dh {
namespace {

// The same contract holds for the in-memory store and the file store.
struct StoreKind {
    const char* name;
    // The folder is passed in so that a file store can place its file there; the memory store
    // ignores it.
    std::function<std::unique_ptr<SettingsStore>(const test::TempFolder&)> make;
};

class SettingsContract : public testing::TestWithParam<StoreKind> {
protected:
    // Declared before the store because the store's initializer uses it. Destruction runs in
    // reverse, so the store is gone before its folder is removed.
    test::TempFolder folder;
    std::unique_ptr<SettingsStore> store = GetParam().make(folder);
};

TEST_P(SettingsContract, MissingKeyReadsZeroAndEmpty) {
    EXPECT_EQ(store->getInt("sound"), 0);
    EXPECT_EQ(store->getString("sound"), "");
    EXPECT_FALSE(store->hasKey("sound"));
}

TEST_P(SettingsContract, EachKeyKeepsItsType) {
    store->setInt("sound", 1);
    store->setString("name", "Kit");
    EXPECT_EQ(store->getInt("sound"), 1);
    EXPECT_EQ(store->getString("sound"), "");  // an int key has no string
    EXPECT_EQ(store->getString("name"), "Kit");
    EXPECT_EQ(store->getInt("name"), 0);
    EXPECT_TRUE(store->hasKey("sound"));
    EXPECT_TRUE(store->hasKey("name"));
}

// A key holds one value of one type. After 7 is replaced by "seven", getInt gives 0 as for a
// missing key, and the later 8 clears the string in the same way.
TEST_P(SettingsContract, SettingTheOtherTypeReplacesTheValue) {
    store->setInt("car", 7);
    store->setString("car", "seven");
    EXPECT_EQ(store->getInt("car"), 0);
    EXPECT_EQ(store->getString("car"), "seven");
    store->setInt("car", 8);
    EXPECT_EQ(store->getInt("car"), 8);
    EXPECT_EQ(store->getString("car"), "");
}

TEST_P(SettingsContract, DeleteKeyMakesItMissing) {
    store->setInt("first", 1);
    store->deleteKey("first");
    // Deleting a key that was never set must be harmless: no error, and the save() below still
    // succeeds.
    store->deleteKey("never-set");
    EXPECT_FALSE(store->hasKey("first"));
    EXPECT_EQ(store->getInt("first"), 0);
    EXPECT_TRUE(store->save());
}

// hasKey is what tells a stored empty string from a missing key, since getString gives "" for
// both.
TEST_P(SettingsContract, EmptyStringIsAValue) {
    store->setString("name", "");
    EXPECT_TRUE(store->hasKey("name"));
    EXPECT_EQ(store->getString("name"), "");
}

INSTANTIATE_TEST_SUITE_P(Stores, SettingsContract,
                         testing::Values(StoreKind{"Memory",
                                                   [](const test::TempFolder&) {
                                                       return std::make_unique<MemorySettingsStore>();
                                                   }},
                                         StoreKind{"JsonFile",
                                                   [](const test::TempFolder& f) {
                                                       return std::make_unique<JsonSettingsStore>(f / "settings.json");
                                                   }}),
                         [](const testing::TestParamInfo<StoreKind>& p) { return p.param.name; });

class JsonSettingsFile : public testing::Test {
protected:
    test::TempFolder folder;
    // Built from the member above, so the order of these two declarations matters.
    std::filesystem::path file = folder / "settings.json";
};

// The values sit at the edges of what the format must carry: both ends of the int range, an empty
// key, and a string with a non-ASCII letter, quotes, a newline and a backslash, which need correct
// escaping in both directions.
TEST_F(JsonSettingsFile, ValuesSurviveARestart) {
    {
        JsonSettingsStore store(file);
        store.setInt("min", INT_MIN);
        store.setInt("max", INT_MAX);
        store.setInt("gone", 3);
        store.setString("name", "Zoë \"Z\"\n\\ ,/|");
        store.setString("", "empty key");
        store.deleteKey("gone");
        // no save(): every change is already on disk
    }
    // The first store's scope has ended, so these values can come from nowhere but the file.
    JsonSettingsStore again(file);
    EXPECT_EQ(again.getInt("min"), INT_MIN);
    EXPECT_EQ(again.getInt("max"), INT_MAX);
    EXPECT_FALSE(again.hasKey("gone"));
    EXPECT_EQ(again.getString("name"), "Zoë \"Z\"\n\\ ,/|");
    EXPECT_EQ(again.getString(""), "empty key");
    // "min" was saved as a number. Had the type been lost, this could read "-2147483648" instead
    // of "".
    EXPECT_EQ(again.getString("min"), "");  // types survive too
}

TEST_F(JsonSettingsFile, EachChangeLeavesOneCompleteFileAndNoTemporaries) {
    JsonSettingsStore store(file);
    store.setInt("sound", 1);
    // The exact text is compared, so the layout is part of the contract: two spaces of indent, one
    // key per line and a final newline. Below, "name" is set second yet stands first, because keys
    // are written in sorted order.
    EXPECT_EQ(test::readText(file), "{\n  \"sound\": 1\n}\n");
    store.setString("name", "Kit");
    EXPECT_EQ(test::readText(file), "{\n  \"name\": \"Kit\",\n  \"sound\": 1\n}\n");
    // A temporary file left behind by a write would appear here as a second name.
    EXPECT_EQ(folder.listing(), "settings.json");
}

TEST_F(JsonSettingsFile, FirstStartCreatesTheFolder) {
    // Neither "config" nor "deadheat" exists yet, so the store has to create both levels before
    // its first write.
    std::filesystem::path nested = folder / "config/deadheat/settings.json";
    JsonSettingsStore store(nested);
    store.setInt("first", 1);
    EXPECT_EQ(JsonSettingsStore(nested).getInt("first"), 1);
}

struct DamagedCase {
    const char* name;
    std::string text;
};

// JsonSettingsFile already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class DamagedSettingsFile : public JsonSettingsFile, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSettingsFile, IsSetAsideAndTheStoreStartsEmpty) {
    test::writeText(file, GetParam().text);
    // Placed after the damage is written and before the store opens, so that the warning from
    // loading is captured.
    LogCapture log;
    JsonSettingsStore store(file);

    EXPECT_FALSE(store.hasKey("a"));
    EXPECT_EQ(store.getInt("a"), 0);
    // Fatal on a mismatch, because the next line indexes the first entry.
    ASSERT_EQ(log.lines().size(), 1u) << log.joined();
    EXPECT_NE(log.lines()[0].text.find("damaged"), std::string::npos) << log.joined();

    // The damaged text is kept, renamed; nothing is left at the settings path.
    std::filesystem::path aside;
    // The folder should hold one entry, so the last path seen is the renamed file.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) aside = entry.path();
    // rfind with position 0 can match at the very start alone, which makes this a "starts with"
    // test. What follows the prefix is left open.
    EXPECT_EQ(aside.filename().string().rfind("settings.json.damaged-", 0), 0u) << folder.listing();
    EXPECT_EQ(test::readText(aside), GetParam().text);

    // Setting a file aside must not disable the store: the next change writes a new settings.json
    // that loads normally.
    store.setInt("a", 5);
    EXPECT_EQ(JsonSettingsStore(file).getInt("a"), 5);
}

// One bad value condemns the whole file, even when it is well-formed JSON, as with 1.5, true or
// null. The two range cases lie one step outside a 32-bit int: 2147483647 + 1 and -2147483648 - 1.
// The bytes ff and fe can't occur in UTF-8.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedSettingsFile,
                         testing::Values(DamagedCase{"Empty", ""}, DamagedCase{"Truncated", "{\"a\": 1"},
                                         DamagedCase{"NotJson", "sound=1"}, DamagedCase{"Array", "[1, 2]"},
                                         DamagedCase{"Fraction", "{\"a\": 1.5}"}, DamagedCase{"Bool", "{\"a\": true}"},
                                         DamagedCase{"Null", "{\"a\": null}"},
                                         DamagedCase{"Nested", "{\"a\": {\"b\": 1}}"},
                                         DamagedCase{"TooBigForInt", "{\"a\": 2147483648}"},
                                         DamagedCase{"TooSmallForInt", "{\"a\": -2147483649}"},
                                         DamagedCase{"NotUtf8", "{\"a\": \"\xff\xfe\"}"}),
                         [](const testing::TestParamInfo<DamagedCase>& p) { return p.param.name; });

// What is at the settings path is not a file we may read whole: a folder, a FIFO that would wait for
// a writer for ever, a file far larger than settings can be.
struct NotAFileCase {
    const char* name;
    void (*make)(const std::filesystem::path&);
};

class SettingsPathIsNotAFile : public JsonSettingsFile, public testing::WithParamInterface<NotAFileCase> {};

TEST_P(SettingsPathIsNotAFile, IsSetAsideWithOneWarningAndTheStoreStartsEmpty) {
    // Must run before the store is built, so that the odd entry is what the store finds at its
    // path.
    GetParam().make(file);
    LogCapture log;
    JsonSettingsStore store(file);

    EXPECT_FALSE(store.hasKey("a"));
    ASSERT_EQ(log.lines().size(), 1u) << log.joined();
    EXPECT_EQ(log.lines()[0].level, log::Level::warn) << log.joined();
    EXPECT_NE(log.lines()[0].text.find("damaged"), std::string::npos) << log.joined();
    // The listing is sorted, and a leftover "settings.json" would sort ahead of the renamed entry
    // and break this prefix match. The check therefore also shows that the path was vacated.
    EXPECT_EQ(folder.listing().rfind("settings.json.damaged-", 0), 0u) << folder.listing();

    store.setInt("a", 5);
    EXPECT_EQ(JsonSettingsStore(file).getInt("a"), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPathIsNotAFile,
    testing::Values(NotAFileCase{"Folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
                    NotAFileCase{"Fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
                    NotAFileCase{"TooLarge",
                                 [](const std::filesystem::path& p) {
                                     // This is valid JSON, so its size has to be the reason for
                                     // refusal: the text around the filler adds 9 bytes, giving
                                     // kMaxFileBytes + 9.
                                     test::writeText(p, "{\"a\": \"" +
                                                            std::string(JsonSettingsStore::kMaxFileBytes, 'x') + "\"}");
                                 }}),
    [](const testing::TestParamInfo<NotAFileCase>& p) { return p.param.name; });

// Both stores run moments apart, so a name made from the time in seconds alone would be the same
// twice and the second rename would replace the first file.
TEST_F(JsonSettingsFile, TwoDamagedFilesInTheSameSecondAreBothKept) {
    LogCapture log;
    test::writeText(file, "first damage");
    JsonSettingsStore one(file);
    test::writeText(file, "second damage");
    JsonSettingsStore two(file);

    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        kept.push_back(test::readText(entry.path()));
    // Directory order is unspecified; sorting makes the comparison stable.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first damage", "second damage"}));
}

TEST_F(JsonSettingsFile, AFailedWriteKeepsTheValueAndIsRetried) {
    // A regular file where the folder should be: no write can succeed, not even as root.
    test::writeText(folder / "blocked", "");
    std::filesystem::path unwritable = folder / "blocked/settings.json";
    // Captures from before construction, so the single line expected below also rules out a
    // warning for failing to read a file under "blocked".
    LogCapture log;
    JsonSettingsStore store(unwritable);

    store.setInt("sound", 1);
    store.setInt("distance", 2);
    EXPECT_EQ(store.getInt("sound"), 1);
    EXPECT_EQ(log.lines().size(), 1u) << "one line per failing stretch, not per change:\n" << log.joined();
    EXPECT_FALSE(store.save());

    // With the obstacle gone there is no "blocked" at all, so save() must create it as a folder
    // and then write both values it kept in memory.
    std::filesystem::remove(folder / "blocked");
    EXPECT_TRUE(store.save());
    JsonSettingsStore again(unwritable);
    EXPECT_EQ(again.getInt("sound"), 1);
    EXPECT_EQ(again.getInt("distance"), 2);
}

}  // namespace
}  // namespace dh
