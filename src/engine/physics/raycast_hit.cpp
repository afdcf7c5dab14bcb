/*
 * Returns a hit's tag by reference, with a static empty string as fallback.
 */
#include "engine/physics/raycast_hit.h"

#include "engine/game_object.h"

namespace dh {

const std::string& RaycastHit::tag() const {
    static const std::string kNone;
    return gameObject ? gameObject->tag() : kNone;
}

}  // namespace dh
