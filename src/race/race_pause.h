// The pause of a race: Escape or the on-screen pause button stops the clock and shows Resume and
// Quit to menu. Quitting leaves the race: no result is saved, and the menu loads behind the
// loading screen. The pause is offered from the release until the player's car crosses the line.
#pragma once

#include "engine/component.h"

namespace dh {

class GameObject;

class RacePause : public Component {
public:
    GameObject* panelPause = nullptr;   // scene: Resume and Quit to menu
    GameObject* buttonPause = nullptr;  // scene: the on-screen pause button

    void update() override;        // Escape pauses; the button shows while a pause is possible
    void pausedUpdate() override;  // Escape resumes

    // Button handlers.
    void pause();
    void resume();
    void quitToMenu();

private:
    bool canPause() const;
};

}  // namespace dh
