// The side panel (level standings, the garage's car, season standings), the other panel
// (options, credits, the race car choice) and the race car's stat tiles.
#include <string>

#include "content/menu_scene/menu_scene_parts.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menu/main_menu.h"

namespace dh {
namespace {

using namespace menu_style;
using namespace menu_layout;

// Points at four of the controller's arrays, so one builder can fill either the group or the
// season table. It is needed only during the call.
struct Table {
    std::array<Text*, MainMenu::kTableRows>* names;
    std::array<Text*, MainMenu::kTableRows>* scores;
    std::array<Image*, MainMenu::kTableRows>* heads;
    std::array<Image*, MainMenu::kTableRows>* bodies;
};

// The eight rows of a group table, or the note shown without a group.
void groupTable(MenuUi& ui, GameObject* page, const std::string& table, const std::string& na, GameObject*& shown,
                GameObject*& noGroup, const Table& rows) {
    // The two object pointers are references to controller fields, so creating the groups here
    // also binds them. Rows step down by 78 units from 280: row 0 is at 280, row 1 at 202 and row
    // 7 at -266.
    shown = ui.group(page, table, {0, -30}, {kPanel2Size.x, 680});
    for (int r = 0; r < MainMenu::kTableRows; ++r) {
        const TableRowWidgets row = tableRow(ui, shown, r, {0, 280.0f - 78.0f * static_cast<float>(r)}, kPanel2Size.x - 30);
        (*rows.names)[static_cast<std::size_t>(r)] = row.name;
        (*rows.scores)[static_cast<std::size_t>(r)] = row.score;
        (*rows.heads)[static_cast<std::size_t>(r)] = row.head;
        (*rows.bodies)[static_cast<std::size_t>(r)] = row.body;
    }
    // The note shares the page with the table and starts hidden, so the two don't overlap before
    // the menu has chosen between them.
    noGroup = hidden(ui.group(page, na, {0, 0}, {kPanel2Size.x, 400}));
    ui.image(noGroup, "icon", {0, 90}, {140, 140}, ui.sprites.trophy, {1, 1, 1, 0.5f});
    ui.text(noGroup, "text", {0, -40}, {420, 50}, "No rivals yet", 40, kWhite);
    ui.text(noGroup, "hint", {0, -100}, {420, 40}, "Race to join a group of eight", 30, kMuted);
}

// Adds a caption and an empty value and returns the value, which the caller stores. The value
// object takes the field's name, the row takes the caption's. In the 420-unit row the caption
// spans x -190 to 10 and the value 10 to 190, so they meet without overlapping.
Text* statRow(MenuUi& ui, GameObject* parent, const std::string& name, const char* caption, float y) {
    GameObject* row = ui.panel(parent, std::string(caption) + "Row", {0, y}, {kPanel2Size.x - 40, 70}, kRow, 18);
    ui.text(row, "caption", {-90, 0}, {200, 60}, caption, 34, kMuted, TextAlign::Left);
    return ui.text(row, name, {100, 0}, {180, 60}, "", 40, kWhite, TextAlign::Right);
}

// Fills the car page of the side panel. It hangs the page under m.panel2, so that panel must
// already exist.
void garageCar(MenuUi& ui, MainMenu& m) {
    MainMenu* menu = &m;
    m.panelLoot2 = hidden(ui.group(m.panel2, "panelLoot2", {0, 0}, kPanel2Size));
    GameObject* p = m.panelLoot2;
    ui.text(p, "title", {0, 350}, {420, 70}, "Car", 52, kAccent);
    m.levelCarText = statRow(ui, p, "levelCarText", "Level", 260);
    m.velocityCarText = statRow(ui, p, "velocityCarText", "Speed", 180);
    m.controlCarText = statRow(ui, p, "controlCarText", "Control", 100);
    m.weightCarText = statRow(ui, p, "weightCarText", "Weight", 20);

    ui.text(p, "fragments", {0, -70}, {400, 40}, "Fragments", 32, kMuted);
    GameObject* bar = ui.panel(p, "bar", {0, -130}, {380, 56}, kRow, 28);
    // The fill grows from the bar's left end: its parent sits there and is scaled along x.
    m.updateBar = ui.group(bar, "updateBar", {-185, 0}, {0, 0});
    // Scale 0 along x shows an empty bar. The fill is 370 wide and centred 185 to the right of its
    // parent, so its left edge lies on the parent's origin and stays put: at scale 0.5 it covers
    // -185 to 0 on the bar, at 1 it covers -185 to 185.
    m.updateBar->transform().setLocalScale({0.0f, 1.0f, 0.0f});
    ui.panel(m.updateBar, "fill", {185, 0}, {370, 46}, kGreen, 23);
    // A child of the bar and not of updateBar, otherwise the changing scale would squash the text.
    // Added after the fill so that it is drawn over it.
    m.updateCarText = ui.text(bar, "updateCarText", {0, 0}, {360, 50}, "0/1", 36, kWhite);

    GameObject* price = ui.panel(p, "price", {0, -220}, {300, 70}, kWhite, 22);
    ui.image(price, "coin", {-105, 0}, {52, 52}, ui.sprites.coin);
    m.costCarText = ui.text(price, "costCarText", {25, 0}, {200, 60}, "", 40, {90 / 255.0f, 47 / 255.0f, 11 / 255.0f, 1.0f});
    // The callback holds a plain pointer to the controller, as do the other buttons here, so the
    // controller must live as long as they can be clicked.
    m.updateButton = hidden(ui.button(p, "updateButton", {0, -320}, {320, 90}, "Upgrade", [menu] { menu->buttonUpadteCar(); },
                                      kGreen, kWhite));
    // Relies on ui.button naming its caption child "label"; a change of that name must be made
    // here as well.
    m.updateLabel = m.updateButton->findChild("label")->getComponent<Text>();
}

// Builds the car choice: a grid of car buttons, three bonus pictures, the marker and the start
// button. The marker is created after the grid so that it is drawn over it, and waits far off at x
// -3000. At 140 units against a button's 124 it reaches 8 units past each side.
void raceCars(MenuUi& ui, MainMenu& m, GameObject* others) {
    MainMenu* menu = &m;
    m.panelRaceCars = hidden(ui.group(others, "panelRaceCars", {0, 0}, kPanel1Size));
    GameObject* p = m.panelRaceCars;
    ui.text(p, "title", {0, 350}, {900, 80}, "Choose your car", 56, kAccent);
    ui.roundButton(p, "buttonBackLevel", {-430, 350}, 80, ui.sprites.arrowLeft, [menu] { menu->buttonBackLevel(); });
    for (int i = 0; i < MainMenu::kCars; ++i) {
        // Six columns 150 apart and rows 130 apart, filled left to right. Car 8 gets column 2, row
        // 1, which is x -75, y 110.
        const int col = i % 6, row = i / 6;
        const Vec2 at{-375.0f + 150.0f * static_cast<float>(col), 240.0f - 130.0f * static_cast<float>(row)};
        // Each button starts hidden with the unknown-car picture. The index is captured by value,
        // so the callback keeps its own car number after the loop has moved on.
        GameObject* b = hidden(ui.iconButton(p, "buttonsCarsRace" + std::to_string(i), at, {124, 124}, m.imagesCarQ,
                                             [menu, i] { menu->buttonCarRace(i); }));
        m.buttonsCarsRace[static_cast<std::size_t>(i)] = b->getComponent<Image>();
    }
    GameObject* bonus = ui.panel(p, "bonusCars", {-150, -225}, {560, 170}, kCard, 24);
    ui.text(bonus, "caption", {0, 60}, {520, 40}, "Bonus cars: extra coins", 30, kAccent);
    for (int i = 0; i < 3; ++i) {
        GameObject* b = ui.iconButton(bonus, "buttonsBonusRace" + std::to_string(i), {-170.0f + 170.0f * static_cast<float>(i), -20},
                                      {120, 120}, m.imagesCarQ, [menu, i] { menu->buttonBonusRace(i); });
        // The bonus pictures have click handlers but start disabled; something must set
        // interactable before a click can count.
        b->getComponent<Button>()->interactable = false;
        m.buttonsBonusRace[static_cast<std::size_t>(i)] = b->getComponent<Image>();
    }
    // The marker on the chosen car: a frame over its button (moved there by the menu).
    m.CheckRace = &ui.image(p, "CheckRace", {-3000, 0}, {140, 140}, roundedFrameSprite({140, 140}, 8), kAccent)
                       ->gameObject();
    ui.button(p, "buttonPlayLevel", {300, -225}, {300, 130}, "GO!", [menu] { menu->buttonPlayLevel(); });
}

// Builds the two switches from a small table and the camera distance row by hand. No saved setting
// is read here: both switches start with the "on" picture and the distance with the text "6", so
// the controller has to put the real values in.
void optionsPage(MenuUi& ui, MainMenu& m, GameObject* others) {
    MainMenu* menu = &m;
    m.panelOptions = hidden(ui.group(others, "panelOptions", {0, 0}, kPanel1Size));
    GameObject* p = m.panelOptions;
    ui.text(p, "title", {0, 350}, {900, 80}, "Options", 56, kAccent);
    ui.roundButton(p, "ButtonCancelPanelOther", {-430, 350}, 80, ui.sprites.arrowLeft, [menu] { menu->ButtonCancelPanelOther(); });
    // The field member is the address of a controller pointer, which lets the loop below store the
    // image it creates straight into the controller.
    const struct {
        const char* caption;
        const char* button;
        Image** field;
        std::function<void()> onClick;
        float y;
    } switchesRows[2] = {{"Sound", "soundButton", &m.soundButton, [menu] { menu->switchSound(); }, 200},
                         {"Name over the car", "nameButton", &m.nameButton, [menu] { menu->switchName(); }, 60}};
    for (const auto& s : switchesRows) {
        GameObject* row = ui.panel(p, std::string(s.button) + "Row", {0, s.y}, {760, 110}, kCard, 24);
        ui.text(row, "caption", {-140, 0}, {440, 60}, s.caption, 42, kWhite, TextAlign::Left);
        *s.field = ui.iconButton(row, s.button, {270, 0}, {160, 80}, ui.sprites.switchOn, s.onClick)->getComponent<Image>();
    }
    GameObject* row = ui.panel(p, "distanceRow", {0, -80}, {760, 110}, kCard, 24);
    ui.text(row, "caption", {-200, 0}, {320, 60}, "Camera distance", 42, kWhite, TextAlign::Left);
    ui.roundButton(row, "buttonSubDistance", {130, 0}, 80, ui.sprites.arrowLeft, [menu] { menu->buttonSubDistance(); });
    m.textDistance = ui.text(row, "textDistance", {230, 0}, {100, 70}, "6", 52, kAccent);
    ui.roundButton(row, "buttonAddDistance", {330, 0}, 80, ui.sprites.arrowRight, [menu] { menu->buttonAddDistance(); });
    // The controller gets both pictures so that it can swap them on the switches without access to
    // MenuUi.
    m.buttonOn = ui.sprites.switchOn;
    m.buttonOff = ui.sprites.switchOff;
}

// Fixed text with nothing to update later, so no line is stored on the controller. The back button
// has the same name and action as the one on the options page.
void creditsPage(MenuUi& ui, MainMenu& m, GameObject* others) {
    MainMenu* menu = &m;
    m.panelCredits = hidden(ui.group(others, "panelCredits", {0, 0}, kPanel1Size));
    GameObject* p = m.panelCredits;
    ui.text(p, "title", {0, 350}, {900, 80}, "Credits", 56, kAccent);
    ui.roundButton(p, "ButtonCancelPanelOther", {-430, 350}, 80, ui.sprites.arrowLeft, [menu] { menu->ButtonCancelPanelOther(); });
    const char* lines[] = {"DEAD HEAT", "Game design, code, cars and tracks", "The Dead Heat team", "",
                           "Music and sound", "Made in code, note by note", "", "Thanks for playing!"};
    float y = 220;
    for (const char* line : lines) {
        // Only the first line sits at y 220, so the comparison picks out the game's title for the
        // larger, accented style. A changed start value for y must be changed here too. Empty
        // strings still use up a step of 66 and serve as gaps.
        ui.text(p, "line", {0, y}, {900, 56}, line, y == 220 ? 52 : 38, y == 220 ? kAccent : kWhite);
        y -= 66;
    }
}

// Creates a tile at its outer x position and writes the tile and its value text into the caller's
// fields through the references. The callers space the tiles 160 apart; with a height of 130 that
// leaves 30 units between them.
void statTile(MenuUi& ui, GameObject* parent, GameObject*& tile, Text*& value, const char* name, const char* valueName,
              const char* caption, float y) {
    tile = ui.panel(parent, name, {kStatsOutX, y}, {340, 130}, kPanel, 26);
    ui.text(tile, "caption", {0, 30}, {300, 44}, caption, 34, kMuted);
    value = ui.text(tile, valueName, {0, -22}, {300, 70}, "", 58, kWhite);
}

}  // namespace

// Creates the side panel first, then its three pages as children, each hidden so that one can be
// shown at a time. The panel itself starts hidden at its outer position.
void buildSidePanel(MenuUi& ui, GameObject* canvas, MainMenu& m) {
    m.panel2 = hidden(ui.panel(canvas, "panel2", {kPanel2OutX, kPanel2Y}, kPanel2Size, kPanel, 30));
    // The slide's end points belong to the canvas and not to the panel, otherwise they would move
    // along with it.
    m.pointSPanel_In = ui.anchor(canvas, "pointSPanel_In", {kPanel2X, kPanel2Y, 0});
    m.pointSPanel_Out = ui.anchor(canvas, "pointSPanel_Out", {kPanel2OutX, kPanel2Y, 0});

    m.panelRace2 = hidden(ui.group(m.panel2, "panelRace2", {0, 0}, kPanel2Size));
    ui.text(m.panelRace2, "title", {0, 350}, {420, 70}, "Group standings", 44, kAccent);
    groupTable(ui, m.panelRace2, "raceTable", "raceNa", m.raceTable, m.raceNa,
               {&m.table1Name, &m.table1Socre, &m.table1Head, &m.table1Body});
    garageCar(ui, m);
    m.panelSeason2 = hidden(ui.group(m.panel2, "panelSeason2", {0, 0}, kPanel2Size));
    ui.text(m.panelSeason2, "title", {0, 350}, {420, 70}, "Season standings", 44, kAccent);
    // Same layout as the group table, but bound to the table2 arrays and the season objects, so
    // the two tables can hold different standings.
    groupTable(ui, m.panelSeason2, "seasonTable", "seasonNa", m.seasonTable, m.seasonNa,
               {&m.table2Name, &m.table2Socre, &m.table2Head, &m.table2Body});
}

// The panel starts at x -560 and is 1000 wide, so it spans -1060 to -60, left of the canvas
// origin. Its three pages start hidden, like the panel.
void buildOtherPanel(MenuUi& ui, GameObject* canvas, MainMenu& m) {
    m.panelOthers = hidden(ui.panel(canvas, "panelOthers", {kPanel1OutX, kPanel1Y}, kPanel1Size, kPanel, 30));
    optionsPage(ui, m, m.panelOthers);
    creditsPage(ui, m, m.panelOthers);
    raceCars(ui, m, m.panelOthers);

    // The chosen car's figures, three tiles that slide in one after the other.
    m.InfoCarRace = hidden(ui.group(canvas, "InfoCarRace", {0, 0}, {0, 0}));
    // Both points have y 0 while the tiles sit at 720, 560 and 400, so what they supply to a tile
    // is the x position; each tile's height has to be kept.
    m.pointStats_In = ui.anchor(canvas, "pointStats_In", {kStatsInX, 0, 0});
    m.pointStats_Out = ui.anchor(canvas, "pointStats_Out", {kStatsOutX, 0, 0});
    statTile(ui, m.InfoCarRace, m.VelocityRace, m.textVelocityRace, "VelocityRace", "textVelocityRace", "Speed", 720);
    statTile(ui, m.InfoCarRace, m.ControlRace, m.textControlRace, "ControlRace", "textControlRace", "Control", 560);
    statTile(ui, m.InfoCarRace, m.WeightRace, m.textWeightRace, "WeightRace", "textWeightRace", "Weight", 400);
}

}  // namespace dh
