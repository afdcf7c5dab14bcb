// The menu scene's builders by part; menu_scene.cpp calls them in drawing order.
#pragma once

#include "content/menu_scene/menu_ui.h"

namespace dh {

class MainMenu;
class MainLoader;
struct SoundClips;

// 3D: ground, podium, characters, car place, boxes and bag, camera views.
void buildMenuPodium(World& w, MainMenu& m, const SoundClips* sounds);

// Canvas parts, back to front.
void buildMainPage(MenuUi& ui, GameObject* canvas, MainMenu& m);
void buildMainPanel(MenuUi& ui, GameObject* canvas, MainMenu& m);
void buildSidePanel(MenuUi& ui, GameObject* canvas, MainMenu& m);
void buildOtherPanel(MenuUi& ui, GameObject* canvas, MainMenu& m);
void buildTopBar(MenuUi& ui, GameObject* canvas, MainMenu& m);
void buildPopUps(MenuUi& ui, GameObject* canvas, MainMenu& m);
void buildLoadingScreen(MenuUi& ui, GameObject* canvas, MainMenu& m);
// Over the loading screen too: the start-up's failures show on it.
void buildInternetPanel(MenuUi& ui, GameObject* canvas, MainMenu& m);
// The store component and its buttons (after the pop-ups: they go on the information pages).
void buildStore(MenuUi& ui, GameObject* canvas, MainMenu& m);

// One row of a group or top table: place, portraits, name, score. Returns the row object.
struct TableRowWidgets {
    Text* name = nullptr;
    Text* score = nullptr;
    Image* head = nullptr;
    Image* body = nullptr;
};
TableRowWidgets tableRow(MenuUi& ui, GameObject* parent, int row, const Vec2& at, float width, bool places = true);

// Canvas layout shared by the parts (canvas units).
namespace menu_layout {
inline constexpr float kPanel1X = 580.0f;  // main and other panel, shown
inline constexpr float kPanel1OutX = -560.0f;
inline constexpr float kPanel1Y = 470.0f;
inline constexpr Vec2 kPanel1Size{1000.0f, 820.0f};
inline constexpr float kPanel2X = 1670.0f;  // side panel, shown
inline constexpr float kPanel2OutX = 2200.0f;
inline constexpr float kPanel2Y = 470.0f;
inline constexpr Vec2 kPanel2Size{460.0f, 820.0f};
inline constexpr float kMenuInY = 540.0f;
inline constexpr float kMenuOutY = -600.0f;
inline constexpr float kTabOnY = 930.0f;
inline constexpr float kTabOffY = 946.0f;
inline constexpr float kStatsInX = 1700.0f;
inline constexpr float kStatsOutX = 2200.0f;
}  // namespace menu_layout

}  // namespace dh
