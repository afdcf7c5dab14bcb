// A part of the engine that World drives alongside the components (physics, UI input,
// services polling, audio, rendering snapshots). Systems run in the order they were added.
#pragma once

namespace dh {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Frame start, before any component update: deliver input, answers and load completions.
    virtual void beginFrame() {}
    // After every component's fixedUpdate of this step; the physics world steps here.
    virtual void fixedStep(double /*dt*/) {}
    // After lateUpdate: the frame's state is final (audio, render snapshots).
    virtual void endFrame() {}
    // Old scene objects are about to be destroyed / the new scene has been built.
    virtual void sceneUnloading() {}
    virtual void sceneLoaded() {}
    // The world was paused or resumed (the clock stands still in between).
    virtual void pausedChanged(bool /*paused*/) {}
    // A frame while paused, before the components' pausedUpdate: only what the pause screen
    // needs runs (the UI's pointer events).
    virtual void heldFrame() {}
};

}  // namespace dh
