// Track pictures kept between runs: one PNG per track in the user's cache folder, named after a
// key made from the track file's bytes and the version of the picture code, so a changed track
// (or a changed view) is rendered anew and an old file is never shown for it. A file is checked
// when read, never trusted: a damaged or wrongly sized one is rendered again and replaced.
#pragma once

#include <filesystem>
#include <string>

namespace dh {

// Raise it whenever the picture scene, its view or the picture size changes.
inline constexpr int kTrackPictureVersion = 1;

// $XDG_CACHE_HOME/deadheat/track-pictures (see userCacheFolder).
std::filesystem::path trackPictureCacheFolder();

// 16 hex digits from the file's bytes, the game's version ("1.0"; a new release draws its
// scenery anew), how the renderer draws (`look`: a GPU's multisampled picture is not a software
// rasterizer's), kTrackPictureVersion and the picture size.
std::string trackPictureKey(const std::string& trackFileBytes, const std::string& gameVersion,
                            const std::string& look = {});

// <folder>/NN-<key>.png
std::filesystem::path trackPictureFile(const std::filesystem::path& folder, int track, const std::string& key);

// Every file of `track` in the folder but `keep`: pictures of the track's older versions.
void removeOldTrackPictures(const std::filesystem::path& folder, int track, const std::filesystem::path& keep);

}  // namespace dh
