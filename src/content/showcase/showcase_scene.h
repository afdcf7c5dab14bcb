// The showcase: what the play command opens until the menu exists. A lit ground with a road and
// scenery under a clear sky, a procedural car that a drag turns and a tap makes hop, a 3D label
// over it, and a UI panel that slides in with a button that pops and clicks.
#pragma once

#include <memory>

namespace dh {

class World;
struct SoundClips;

inline constexpr const char* kShowcaseScene = "Showcase";

// Registers the scene builder; `sounds` is kept by it.
void registerShowcaseScene(World& world, std::shared_ptr<const SoundClips> sounds);

}  // namespace dh
