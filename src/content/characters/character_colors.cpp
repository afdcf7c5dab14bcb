#include "content/characters/character_colors.h"

#include <cmath>

namespace dh {

Vec4 itemColor(int index, float saturation) {
    const float h = std::fmod(static_cast<float>(index) * 0.618034f, 1.0f) * 6.0f;
    const float v = (index % 2) ? 0.75f : 0.95f;
    const float c = v * saturation;
    const float x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
    Vec3 rgb = h < 1 ? Vec3(c, x, 0) : h < 2 ? Vec3(x, c, 0) : h < 3 ? Vec3(0, c, x) : h < 4 ? Vec3(0, x, c) : h < 5 ? Vec3(x, 0, c) : Vec3(c, 0, x);
    rgb += Vec3(v - c);
    return {rgb, 1.0f};
}

// The hair's offset keeps a head's colour apart from the body of the same number.
Vec4 hairColor(int head) { return itemColor(head + 7, 0.6f); }
Vec4 bodyColor(int body) { return itemColor(body, 0.8f); }
Vec4 skinColor() { return {0.93f, 0.76f, 0.62f, 1.0f}; }
Vec4 legsColor() { return {0.15f, 0.18f, 0.3f, 1.0f}; }

}  // namespace dh
