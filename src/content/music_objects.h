// The music objects of the scenes: "music" with its two sources "music1" and "music2" as children,
// bound to the synthesized clips. Without clips the components still chain (silently).
#pragma once

namespace dh {

class World;
class GameObject;
class musicGame;
class musicMenu;
struct MusicClips;

musicGame* buildRaceMusic(World& world, const MusicClips* clips);
musicMenu* buildMenuMusic(World& world, const MusicClips* clips);

}  // namespace dh
