// The characters' colours, shared by the podium figures and their portraits so that a wardrobe
// item looks the same in 3D and in a picture. Colours are RGBA 0..1.
#pragma once

#include "engine/math.h"

namespace dh {

// Hair of head `head` (0..29) and shirt of body `body` (0..25).
Vec4 hairColor(int head);
Vec4 bodyColor(int body);
Vec4 skinColor();
Vec4 legsColor();

// Evenly spread hues, a little darker for every other index, so neighbours differ.
Vec4 itemColor(int index, float saturation);

}  // namespace dh
