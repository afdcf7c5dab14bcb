/*
 * Picks a sky by random index and hands it to the render settings.
 */
#include "track/sky_box.h"

#include "engine/render_model/render_settings.h"
#include "engine/world.h"

namespace dh {

void SkyBox::start() {
    const SkyRef skies[] = {skybox1, skybox2, skybox3, skybox4, skybox5};
    const SkyRef& chosen = skies[world().random().range(0, 4)];
    // An unset sky slot leaves the current sky in place.
    if (auto* settings = world().system<RenderSettings>(); settings && chosen) settings->sky = chosen;
}

}  // namespace dh
