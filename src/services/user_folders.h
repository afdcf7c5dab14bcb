// The user's per-game folders, after the XDG base-directory rules.
#pragma once

#include <filesystem>

namespace dh {

// $XDG_CONFIG_HOME/deadheat, else ~/.config/deadheat. Not created here.
std::filesystem::path userConfigFolder();
// $XDG_DATA_HOME/deadheat, else ~/.local/share/deadheat. Not created here.
std::filesystem::path userDataFolder();
// $XDG_CACHE_HOME/deadheat, else ~/.cache/deadheat: what the game can make again. Not created here.
std::filesystem::path userCacheFolder();

}  // namespace dh
