#include "services/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace dh {
namespace {

constexpr const char* kGameFolder = "deadheat";

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // No HOME (a bare service environment): ask the password database.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return ".";
}

// The XDG rules ignore a variable that is unset, empty or not an absolute path.
std::filesystem::path baseFolder(const char* variable, const std::filesystem::path& fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    return homeFolder() / fallbackUnderHome;
}

}  // namespace

std::filesystem::path userConfigFolder() { return baseFolder("XDG_CONFIG_HOME", ".config") / kGameFolder; }

std::filesystem::path userDataFolder() { return baseFolder("XDG_DATA_HOME", ".local/share") / kGameFolder; }

std::filesystem::path userCacheFolder() { return baseFolder("XDG_CACHE_HOME", ".cache") / kGameFolder; }

}  // namespace dh
