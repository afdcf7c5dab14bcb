// The showcase's UI panel: it slides in from the left and its button pops up, both with the UI
// tweens (0.2 s); the button plays the click sound once at volume 2, counts the clicks and pops
// a greeting that uses the name typed in the field.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/component.h"
#include "engine/routine.h"

namespace dh {

class GameObject;
class Text;
class InputField;

class ShowcasePanel : public Component {
public:
    static constexpr double kTweenSeconds = 0.2;  // UI slides and pops
    static constexpr float kShownX = 340.0f;      // canvas x of the panel's centre once in
    static constexpr float kHiddenX = -320.0f;    // ... before it slides in

    // Set by the scene builder.
    GameObject* button = nullptr;
    Text* counter = nullptr;
    InputField* nameField = nullptr;
    GameObject* greeting = nullptr;  // pop-up, scaled to zero while closed
    Text* greetingText = nullptr;
    AudioClipRef clickSound;

    int clicks() const { return clicks_; }
    void buttonClick();

    void start() override;

private:
    Routine intro();
    Routine showGreeting();

    int clicks_ = 0;
    RoutineHandle greetingRoutine_;
};

}  // namespace dh
