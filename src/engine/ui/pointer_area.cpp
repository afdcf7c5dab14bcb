/*
 * Keeps the ids of pointers held on the object, each at most once, so a single release fully
 * removes one.
 */
#include "engine/ui/pointer_area.h"

#include <algorithm>

#include "engine/ui/pointer_event.h"

namespace dh {

void PointerArea::onPointerDown(const PointerEvent& e) {
    if (std::find(pointers_.begin(), pointers_.end(), e.pointerId) == pointers_.end()) pointers_.push_back(e.pointerId);
}

void PointerArea::onPointerUp(const PointerEvent& e) {
    pointers_.erase(std::remove(pointers_.begin(), pointers_.end(), e.pointerId), pointers_.end());
}

}  // namespace dh
