// A loot box on the menu's podium: once the server has granted its car, three taps open it. The
// first two knock it about, the third bursts it and shows the new car's picture.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/component.h"

namespace dh {

class Transform;

class Box : public Component {
public:
    AudioClipRef hitSound;
    AudioClipRef openSound;
    Transform* p0 = nullptr;  // scene: remembers the box's pose before the first tap
    int moves = 0;            // taps taken, 0..3

    void onTap() override;

    void move1();
    void move2();
    void move3();
    void moveD();    // tips the box back after a knock
    void reaload();  // back to its pose, hidden
};

// The loot bag: one tap opens it once the server has granted its item.
class Bag : public Component {
public:
    AudioClipRef openSound;

    void onTap() override;
};

}  // namespace dh
