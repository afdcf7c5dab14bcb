/*
 * Creates a zombie after a random delay and tracks it through `done` and `zombie`. Both are
 * cleared when the zombie dies, but a new attempt waits for the next onEnable().
 */
#include "track/spawner.h"

#include "engine/game_object.h"
#include "track/zombie.h"

namespace dh {

void spawner::onEnable() {
    if (!done) startRoutine(create());
}

void spawner::onDisable() {
    if (!done) return;
    if (zombie) zombie->destroy();
    zombie = nullptr;
    done = false;
}

Routine spawner::create() {
    Random& random = world().random();
    co_await wait(1.0 + 0.1 * random.range(0, 9));
    // The empty test also protects the index below, whose upper bound would be -1.
    if (random.range(0, 2) == 0 || zombies.empty()) co_return;
    transform().setEulerAngles(Vec3(0.0f, static_cast<float>(random.range(0, 359)), 0.0f));
    const Template& model = zombies[static_cast<std::size_t>(random.range(0, static_cast<int>(zombies.size()) - 1))];
    // Offsets are drawn in hundredths: 37 gives 0.37 units, on x and z separately.
    const Vec3 at = transform().position() + Vec3(static_cast<float>(random.range(-100, 100)) / 100.0f, 0.0f,
                                                  static_cast<float>(random.range(-100, 100)) / 100.0f);
    GameObject* made = world().instantiate(model, at, transform().rotation(), &gameObject());
    // The member `zombie` hides the class of that name here, hence the dh:: prefix.
    auto* z = made ? made->getComponent<dh::zombie>() : nullptr;
    if (!z) co_return;
    zombie = z;
    z->origin = this;
    done = true;
}

}  // namespace dh
