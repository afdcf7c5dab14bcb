// Draws one of the scene's five skies at random when the race starts.
#pragma once

#include "engine/component.h"
#include "engine/render_model/sky_material.h"

namespace dh {

class SkyBox : public Component {
public:
    SkyRef skybox1, skybox2, skybox3, skybox4, skybox5;  // scene

    void start() override;
};

}  // namespace dh
