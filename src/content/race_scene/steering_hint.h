// The first race's steering hint over the steering area: a line with arrows at both ends, the
// words, and a hand that swings along the line (the `tutorial` component on the panel) until
// the player taps it. Built hidden; the race shows it when the tutorial race starts.
#pragma once

namespace dh {

class World;
class GameObject;

GameObject* buildSteeringHint(World& world, GameObject* canvas);

}  // namespace dh
