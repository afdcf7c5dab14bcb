/*
 * Lowercases a copy of the renderer string and searches it for the names of known CPU rasterizers,
 * so a name counts in either case and anywhere in the string.
 */
#include "engine/render/software_rasterizer.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace dh {

bool isSoftwareRasterizer(std::string_view glRenderer) {
    std::string lower(glRenderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "swiftshader", "software"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

}  // namespace dh
