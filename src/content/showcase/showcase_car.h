// The showcase's car: a horizontal drag that starts off the UI turns it (mouse or finger, the
// way the race's steering reads touches), and a tap on it makes it hop with a sound.
#pragma once

#include <map>

#include "engine/audio/audio_clip.h"
#include "engine/component.h"

namespace dh {

class ShowcaseCar : public Component {
public:
    float degreesPerScreenWidth = 360.0f;  // a drag across the whole window turns it once round
    AudioClipRef hopSound;

    int hops() const { return hops_; }

    void update() override;
    void onTap() override;

private:
    std::map<int, bool> dragging_;  // finger id -> the drag started off the UI
    int hops_ = 0;
};

}  // namespace dh
