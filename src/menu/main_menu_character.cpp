// Character: what the menu shows after the player's name and gender were saved.
#include "engine/ui/image.h"
#include "menu/main_menu.h"
#include "menu/scene_ops.h"
#include "profile/data.h"

namespace dh {

void MainMenu::newName() {
    loading = false;
    const bool isMale = Data::gender == "m";
    if (bodyAux >= 0 && bodyAux < kBodies)
        scene::setSprite(bodyImage, (isMale ? bodiesMImg : bodiesFImg)[static_cast<std::size_t>(bodyAux)]);
    if (headAux >= 0 && headAux < kHeads)
        scene::setSprite(headImage, (isMale ? headsMImg : headsFImg)[static_cast<std::size_t>(headAux)]);
    scene::setActive(male, isMale);
    scene::setActive(female, !isMale);
    scene::setText(nameText, Data::name);
}

}  // namespace dh
