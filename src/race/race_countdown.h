// The start countdown: the 2 s between the complete grid and the release shown as 3, 2, 1 and
// GO, each with a beep. It begins when the race controller's start routine sets `ready` (its
// 2 s wait starts then), so GO lands on the release.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/component.h"
#include "engine/routine.h"

namespace dh {

class Text;
class AudioSource;

class RaceCountdown : public Component {
public:
    Text* text = nullptr;         // scene: the big number in the middle of the screen, hidden until then
    AudioClipRef countBeep;       // scene: 3, 2, 1
    AudioClipRef goBeep;          // scene: GO
    AudioSource* audioSource = nullptr;  // scene

    static constexpr double kGoShown = 0.8;  // seconds GO stays after the release

    void update() override;

private:
    Routine run();
    bool started_ = false;
};

}  // namespace dh
