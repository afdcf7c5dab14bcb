/*
 * Schedules the removal once, at start, so later changes to `time` have no effect.
 */
#include "track/destroy.h"

#include "engine/world.h"

namespace dh {

void destroy::start() { world().destroy(&gameObject(), time); }

}  // namespace dh
