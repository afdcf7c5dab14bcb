/*
 * Lays out one row of a results or score table inside a rounded panel and hands back the widgets
 * that callers fill in later.
 */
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
        ui.text(o, "place", {x + 24, 0}, {40, h}, std::to_string(row + 1), 32, kAccent);
        x += 40;
    }
    TableRowWidgets r;
    r.body = ui.image(o, "body", {x + 30, 0}, {52, 52}, nullptr, kWhite);
    r.head = ui.image(o, "head", {x + 84, 0}, {52, 52}, nullptr, kWhite);
    // Boxes are placed by their centres, so the name gets whatever lies between the pictures and
    // the score column. With width 600 and places shown, nameLeft is -142 and nameRight 170,
    // giving a box 312 wide centred at 14.
    const float nameLeft = x + 118;
    const float scoreWidth = 120;
    const float nameRight = width / 2 - scoreWidth - 10;
    r.name = ui.text(o, "name", {(nameLeft + nameRight) / 2, 0}, {nameRight - nameLeft, h}, "", 28,
                     kWhite, TextAlign::Left);
    r.score = ui.text(o, "score", {width / 2 - scoreWidth / 2 - 14, 0}, {scoreWidth, h}, "", 34, kAccent, TextAlign::Right);
    return r;
}

}  // namespace dh
