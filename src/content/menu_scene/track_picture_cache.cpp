/*
 * Names the cached picture files and clears out superseded ones. The key hashes everything that
 * shapes a picture, so a change of input leads to a new file name rather than an overwrite, and
 * the files left under the old names have to be removed separately.
 */
#include "content/menu_scene/track_picture_cache.h"

#include <cstdint>
#include <cstdio>
#include <system_error>

#include "content/menu_scene/track_pictures.h"
#include "services/user_folders.h"

namespace dh {

std::filesystem::path trackPictureCacheFolder() { return userCacheFolder() / "track-pictures"; }

std::string trackPictureKey(const std::string& trackFileBytes, const std::string& gameVersion,
                            const std::string& look) {
    // FNV-1a, 64 bits: a file name, not a defence; any edit of the file changes it.
    std::uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](const std::string& bytes) {
        // Unsigned bytes keep values above 127 from being sign-extended into the upper bits of the
        // hash.
        for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    };
    mix(trackFileBytes);
    // The separators keep neighbouring fields apart: "1" then "23" would otherwise hash like "12"
    // then "3".
    mix("|" + gameVersion + "|" + look + "|" + std::to_string(kTrackPictureVersion) + "|" + std::to_string(kTrackPictureWidth) + "x" +
        std::to_string(kTrackPictureHeight));
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

std::filesystem::path trackPictureFile(const std::filesystem::path& folder, int track, const std::string& key) {
    char name[40];
    std::snprintf(name, sizeof name, "%02d-%s.png", track, key.c_str());
    return folder / name;
}

void removeOldTrackPictures(const std::filesystem::path& folder, int track, const std::filesystem::path& keep) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", track);
    std::error_code ec;
    // A missing folder or a failed step sets `ec` and ends the loop without throwing.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Paths compare by their spelling, so `keep` must be built from the same `folder`. The
        // dash in the prefix ends the track number.
        if (name.rfind(prefix, 0) == 0 && it->path() != keep && it->path().extension() == ".png") {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

}  // namespace dh
