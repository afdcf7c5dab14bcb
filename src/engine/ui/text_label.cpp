/*
 * Adds the offset in world axes, unaffected by the object's rotation.
 */
#include "engine/ui/text_label.h"

#include "engine/game_object.h"

namespace dh {

Vec3 TextLabel::anchor() const { return transform().position() + offset; }

}  // namespace dh
