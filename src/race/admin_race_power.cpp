// The power button and its roulette: a pickup taken by the player spins three icons through the
// button's window and leaves one power in the car; a tap uses it.
#include "engine/audio/audio_source.h"
#include "engine/tween_system.h"
#include "engine/world.h"
#include "menu/scene_ops.h"
#include "race/admin_race.h"
#include "vehicles/car_variables.h"

namespace dh {
namespace {

void place(GameObject* icon, float y) {
    if (icon) icon->transform().setLocalPosition(Vec3(0.0f, y, 0.0f));
}

void moveTo(GameObject* icon, float y, double seconds) {
    if (icon) icon->world().tweens().moveLocal(icon, Vec3(0.0f, y, 0.0f), seconds);
}

}  // namespace

Routine adminRace::playerLoot() {
    // The window shows an icon from the moment it opens: the first in the centre, the next below
    // it to rise first, the last above. With all three at a place the frame showed empty.
    place(powers[0], 0.0f);
    place(powers[1], -kRoulettePlace);
    place(powers[2], kRoulettePlace);
    scene::setActive(bottonPower, true);
    scene::scalePopUp(bottonPower, true, 0.1);
    co_await wait(0.1);
    const int loot = world().random().range(0, 2);
    const int roulette = world().random().range(5, 6);
    int i = 0;
    int j = 0;
    bool spinning = true;
    double time = 0.05;
    co_await wait(0.05);
    while (spinning) {
        // The icon below rises to the centre, the centre one to the top, the top one jumps below.
        const int centre = (i + 1) % 3;
        const int below = (i + 2) % 3;
        const int top = i;
        moveTo(powers[static_cast<std::size_t>(centre)], 0.0f, time);
        place(powers[static_cast<std::size_t>(below)], -kRoulettePlace);
        moveTo(powers[static_cast<std::size_t>(top)], kRoulettePlace, time);
        i = centre;
        if (i == 0) ++j;
        if (j >= roulette && i == loot) spinning = false;
        co_await wait(time);
        time += 0.01;
        if (audioSource && tapSound) audioSource->playOneShot(tapSound, 0.8f);
    }
    if (player) player->carloot = loot == 0 ? CarLoot::oil : loot == 1 ? CarLoot::ammunition : CarLoot::speed;
}

void adminRace::power() {
    if (!player) return;
    switch (player->carloot) {
        case CarLoot::speed: startRoutine(player->turbo(0.0f)); break;
        case CarLoot::ammunition:
            player->carloot = CarLoot::empty;
            player->powerMissile();
            break;
        case CarLoot::oil: startRoutine(player->throwOil(0.0f)); break;
        case CarLoot::empty: return;
    }
    startRoutine(resetPower());
}

Routine adminRace::resetPower() {
    scene::scalePopUp(bottonPower, false, 0.1);
    co_await wait(0.1);
    scene::setActive(bottonPower, false);
    for (GameObject* icon : powers) place(icon, kRoulettePlace);
}

}  // namespace dh
