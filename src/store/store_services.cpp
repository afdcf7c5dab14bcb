/*
 * Finds the services through the world's systems, keeping no global pointer.
 */
#include "store/store_services.h"

#include "engine/world.h"

namespace dh {

StoreServices* StoreServices::of(World& world) { return world.system<StoreServices>(); }

}  // namespace dh
