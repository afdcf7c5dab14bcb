/*
 * Checks how the config, data and cache folders follow from the environment. Each case sets the
 * three XDG variables to one shared value under a fixed HOME, calls the three functions and
 * compares the paths. ScopedEnv puts the previous environment back, so cases don't affect one
 * another.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "services/user_folders.h"

namespace dh {
namespace {

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string, because the pointer from getenv may go stale once the variable
        // changes.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // A variable that was unset before is unset again, not left empty.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Kept as a bare pointer, so the name must outlive this object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

struct FolderCase {
    const char* name;
    const char* xdg;  // nullptr: unset
    const char* config;
    const char* data;
    const char* cache;
};

class UserFolders : public testing::TestWithParam<FolderCase> {};

TEST_P(UserFolders, FollowTheXdgRules) {
    // Makes the fallback paths the same on every machine.
    ScopedEnv home("HOME", "/home/kit");
    ScopedEnv config("XDG_CONFIG_HOME", GetParam().xdg);
    ScopedEnv data("XDG_DATA_HOME", GetParam().xdg);
    ScopedEnv cache("XDG_CACHE_HOME", GetParam().xdg);
    EXPECT_EQ(userConfigFolder(), GetParam().config);
    EXPECT_EQ(userDataFolder(), GetParam().data);
    EXPECT_EQ(userCacheFolder(), GetParam().cache);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserFolders,
    testing::Values(FolderCase{"Set", "/xdg", "/xdg/deadheat", "/xdg/deadheat", "/xdg/deadheat"},
                    FolderCase{"Unset", nullptr, "/home/kit/.config/deadheat", "/home/kit/.local/share/deadheat",
                               "/home/kit/.cache/deadheat"},
                    FolderCase{"Empty", "", "/home/kit/.config/deadheat", "/home/kit/.local/share/deadheat",
                               "/home/kit/.cache/deadheat"},
                    // a relative value is ignored
                    FolderCase{"Relative", "rel", "/home/kit/.config/deadheat", "/home/kit/.local/share/deadheat",
                               "/home/kit/.cache/deadheat"}),
    [](const testing::TestParamInfo<FolderCase>& p) { return p.param.name; });

}  // namespace
}  // namespace dh
