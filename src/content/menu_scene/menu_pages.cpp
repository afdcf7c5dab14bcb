// The menu's full-screen parts: the main page with Play, Options and Credits, the coins and box
// badge over everything, and the loading screen.
#include "content/menu_scene/menu_scene_parts.h"
#include "content/menu_scene/ui_spin.h"
#include "engine/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menu/main_menu.h"

namespace dh {

using namespace menu_style;
using namespace menu_layout;

void buildMainPage(MenuUi& ui, GameObject* canvas, MainMenu& m) {
    // Off screen below until the menu slides it in.
    m.panelMain = hidden(ui.group(canvas, "panelMain", {960, kMenuOutY}, {1920, 1080}));
    m.pointMenu_In = ui.anchor(canvas, "pointMenu_In", {960, kMenuInY, 0});
    m.pointMenu_Out = ui.anchor(canvas, "pointMenu_Out", {960, kMenuOutY, 0});
    GameObject* page = m.panelMain;

    GameObject* title = ui.group(page, "title", {-560, 330}, {720, 200});
    ui.text(title, "shadow", {6, -6}, {720, 150}, "DEAD HEAT", 128, {0, 0, 0, 0.45f});
    ui.text(title, "name", {0, 0}, {720, 150}, "DEAD HEAT", 128, kAccent);
    ui.text(title, "tagline", {0, -100}, {720, 50}, "Race. Wreck. Win the season.", 40, kWhite);

    MainMenu* menu = &m;
    GameObject* play = ui.button(page, "ButtonPlay", {-560, 40}, {520, 160}, "PLAY", [menu] { menu->ButtonPlay(); });
    ui.button(page, "ButtonOptions", {-690, -150}, {260, 100}, "Options", [menu] { menu->ButtonOptions(); }, kCard, kWhite);
    ui.button(page, "ButtonCredits", {-430, -150}, {260, 100}, "Credits", [menu] { menu->ButtonCredits(); }, kCard, kWhite);

    // The box badge on the Play button: how many boxes wait to be opened.
    m.LootYes = hidden(ui.group(play, "LootYes", {240, 70}, {110, 110}));
    ui.image(m.LootYes, "box", {0, 0}, {96, 96}, ui.sprites.box);
    ui.image(m.LootYes, "badge", {38, 36}, {56, 56}, ui.sprites.dot, {0.9f, 0.12f, 0.15f, 1.0f});
    m.LootN = ui.text(m.LootYes, "LootN", {38, 36}, {56, 56}, "0", 34, kWhite);
    m.LootNo = ui.group(play, "LootNo", {240, 70}, {110, 110});
    ui.image(m.LootNo, "box", {0, 0}, {96, 96}, ui.sprites.box, {1, 1, 1, 0.35f});
}

void buildTopBar(MenuUi& ui, GameObject* canvas, MainMenu& m) {
    GameObject* coins = ui.panel(canvas, "coins", {1720, 1030}, {340, 76}, kDim, 38);
    ui.image(coins, "coin", {-128, 0}, {60, 60}, ui.sprites.coin);
    m.moneyText = ui.text(coins, "moneyText", {28, 0}, {240, 70}, "0", 46, kWhite, TextAlign::Right);
}

void buildLoadingScreen(MenuUi& ui, GameObject* canvas, MainMenu& m) {
    // Placed 400 above the screen centre: the menu moves it down when it starts. Taller than the
    // screen, since a race start shows it up to 360 units off its place.
    m.panelLoad = ui.group(canvas, "panelLoad", {960, 940}, {1920, 1800});
    auto* back = m.panelLoad->addComponent<Image>();
    back->color = {0.04f, 0.05f, 0.08f, 1.0f};
    // Everything within 180 of the middle, so the whole of it shows at any of those heights.
    ui.text(m.panelLoad, "title", {0, 105}, {1200, 120}, "DEAD HEAT", 110, kAccent);
    ui.text(m.panelLoad, "tagline", {0, 25}, {1200, 50}, "Race. Wreck. Win the season.", 36, kMuted);
    Image* spinner = ui.image(m.panelLoad, "imageLoading", {0, -70}, {100, 100}, ui.sprites.spinner);
    spinner->gameObject().addComponent<UiSpin>();
    m.imageLoading = &spinner->gameObject();
    m.textLoading = ui.text(m.panelLoad, "textLoading", {0, -150}, {800, 60}, "Loading 0%", 44, kWhite);
}

}  // namespace dh
