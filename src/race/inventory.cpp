/*
 * Hides the whole wardrobe on waking, then shows the chosen body and head by switching their
 * objects on, skipping null entries and indexes out of range.
 */
#include "race/inventory.h"

#include "engine/game_object.h"

namespace dh {
namespace {

void hideAll(const std::vector<GameObject*>& parts) {
    for (GameObject* p : parts)
        if (p) p->setActive(false);
}

void show(const std::vector<GameObject*>& parts, int index) {
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(parts.size()) || !parts[static_cast<size_t>(index)]) return;
    parts[static_cast<size_t>(index)]->setActive(true);
}

}  // namespace

void Inventory::awake() {
    hideAll(bodiesM);
    hideAll(bodiesF);
    hideAll(headsM);
    hideAll(headsF);
}

void Inventory::active(int body, int head, const std::string& gender) {
    if (gender == "m") {
        show(bodiesM, body);
        show(headsM, head);
    } else {
        show(bodiesF, body);
        show(headsF, head);
    }
}

}  // namespace dh
