// Pictures of the 23 cars for the garage, the race's car choice and the offer: each car's own
// model (shape, paint, trim, wheels) seen from the front corner, on a clear background with a
// soft ground shadow.
#pragma once

#include "engine/assets/asset_catalog.h"

namespace dh {

inline constexpr int kCarPictureSize = 128;  // pixels, square

AssetRef carPictureRef(int number);  // "car/picture/N", N = 0..22
// A dark outline of a car, for a car that is not available.
inline const char* const kCarPictureUnknownRef = "car/picture/unknown";

// Registers the 23 pictures and the unknown car; each is drawn on its first request.
void registerCarPictures(AssetCatalog& catalog);

// Drawn at once; nullptr for a number outside 0..22.
SpriteRef makeCarPicture(int number);
SpriteRef makeUnknownCarPicture();

}  // namespace dh
