// Pictures of the tracks for the level card: each track's own scene (road, scenery, track
// objects, sky) rendered from a high three-quarter view that frames the road, by the game's
// renderer, offscreen. Rendered once and kept in the cache folder (track_picture_cache.h); a
// run without a renderer (headless) has nothing to show and gets one plain stand-in instead.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/assets/asset_catalog.h"
#include "engine/render/pixel_image.h"

namespace dh {

class World;

inline constexpr int kTrackPictureWidth = 384;  // pixels; 16:9, the card's size in a 720p window
inline constexpr int kTrackPictureHeight = 216;

AssetRef trackPictureRef(int track);  // "track/picture/N", N = 0..29

struct TrackPictureOptions {
    // Draws a world into a frame of width x height pixels and reads it back. Unset (no renderer):
    // every track shares one plain stand-in, which nothing draws.
    std::function<PixelImage(const World& world, int width, int height)> render;
    std::filesystem::path cacheFolder;  // empty: render each time, keep nothing
    std::string trackFolder;            // empty: assets/tracks
    std::string gameVersion;            // part of the cache key (Device::appVersion)
    std::string look;                   // part of the cache key: how `render` draws (Frontend::pictureLook)
};

enum class TrackPictureSource { cache, rendered, standIn };

struct TrackPicture {
    SpriteRef sprite;
    TrackPictureSource source = TrackPictureSource::standIn;
};

// The picture of one track: the cached file when it holds a sound picture of the current track
// file, else rendered (and kept). A track without a readable file, or a run without a renderer,
// gets the stand-in; its reason goes to the log.
TrackPicture makeTrackPicture(int track, const TrackPictureOptions& options);

// Registers the 30 pictures; each is made on its first request.
void registerTrackPictures(AssetCatalog& catalog, TrackPictureOptions options = {});

}  // namespace dh
