/*
 * Forwards a wreck to the linked car, which ignores it while respawning or finished.
 */
#include "vehicles/objetive.h"

#include "vehicles/car_variables.h"

namespace dh {

void objetive::destroyCar() {
    if (carVar) carVar->destroyCar();
}

}  // namespace dh
