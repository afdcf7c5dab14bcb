// Pictures of the tracks for the level card: the track's road seen from above on grass, fitted
// into the picture, with the start marked; a track without a file gets a plain circuit.
#pragma once

#include "engine/assets/asset_catalog.h"

namespace dh {

inline constexpr int kTrackPictureWidth = 256;  // pixels; 16:9
inline constexpr int kTrackPictureHeight = 144;

AssetRef trackPictureRef(int track);  // "track/picture/N", N = 0..29

// Registers the 30 pictures; each is drawn on its first request.
void registerTrackPictures(AssetCatalog& catalog);

SpriteRef makeTrackPicture(int track);

}  // namespace dh
