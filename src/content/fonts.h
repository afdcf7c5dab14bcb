// The game's font files (fonts-dejavu-core): every text on screen uses them.
#pragma once

#include <filesystem>

namespace dh {

inline const std::filesystem::path kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace dh
