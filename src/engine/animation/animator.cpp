/*
 * Keeps a small list of boolean parameters, each stamped with the world time of its last change.
 * setBool writes the list, while getBool and secondsSinceChange read it through find.
 */
#include "engine/animation/animator.h"

#include "engine/world.h"

namespace dh {

int Animator::stringToHash(std::string_view name) {
    // FNV-1a, 32 bits.
    std::uint32_t h = 2166136261u;
    // Unsigned bytes keep characters above 127 from sign-extending into the upper bits of the
    // hash.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

const Animator::Parameter* Animator::find(int id) const {
    for (const Parameter& p : parameters_) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

void Animator::setBool(int id, bool value) {
    const double now = world().now();
    for (Parameter& p : parameters_) {
        if (p.id != id) continue;
        // Setting the same value again keeps the old time, so a caller may set it every frame.
        if (p.value != value) {
            p.value = value;
            p.changedAt = now;
        }
        return;
    }
    // A first set counts as a change, even to false.
    parameters_.push_back({id, value, now});
}

bool Animator::getBool(int id) const {
    const Parameter* p = find(id);
    return p != nullptr && p->value;
}

double Animator::secondsSinceChange(int id) const {
    const Parameter* p = find(id);
    return p == nullptr ? 0.0 : world().now() - p->changedAt;
}

}  // namespace dh
