#include <string>

#include "content/menu_scene/menu_scene_parts.h"
#include "engine/game_object.h"
#include "engine/ui/image.h"

namespace dh {

using namespace menu_style;

TableRowWidgets tableRow(MenuUi& ui, GameObject* parent, int row, const Vec2& at, float width, bool places) {
    const float h = 70.0f;
    GameObject* o = ui.panel(parent, "row" + std::to_string(row), at, {width, h}, kRow, 18);
    float x = -width / 2;
    if (places) {
        ui.text(o, "place", {x + 34, 0}, {60, h}, std::to_string(row + 1), 34, kAccent);
        x += 60;
    }
    TableRowWidgets r;
    r.body = ui.image(o, "body", {x + 36, 0}, {58, 58}, nullptr, kWhite);
    r.head = ui.image(o, "head", {x + 96, 0}, {58, 58}, nullptr, kWhite);
    const float nameLeft = x + 136;
    const float scoreWidth = 130;
    r.name = ui.text(o, "name", {(nameLeft + width / 2 - scoreWidth) / 2, 0}, {width / 2 - scoreWidth - nameLeft, h}, "", 32,
                     kWhite, TextAlign::Left);
    r.score = ui.text(o, "score", {width / 2 - scoreWidth / 2 - 14, 0}, {scoreWidth, h}, "", 34, kAccent, TextAlign::Right);
    return r;
}

}  // namespace dh
