// Whether the GL implementation draws on the CPU, from its GL_RENDERER string. There, each
// multisample and each full-screen pass costs as much as shading the frame again, so the renderer
// leaves them out by default.
#pragma once

#include <string_view>

namespace dh {

bool isSoftwareRasterizer(std::string_view glRenderer);

}  // namespace dh
