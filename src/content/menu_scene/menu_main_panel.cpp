// The main panel: the tab bar and its four tabs. Race: the level card. Loot: five pages (boxes,
// garage, offer, character, bag) with arrows and page lights. Season: the player's season card.
// Top: the table of the best players.
#include <string>

#include "content/menu_scene/menu_scene_parts.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "menu/main_menu.h"

namespace dh {
namespace {

using namespace menu_style;
using namespace menu_layout;

// Pages have the full size of panel1 and sit at its centre, so offsets inside a page read the same
// as offsets inside panel1.
const Vec2 kPage{kPanel1Size.x, kPanel1Size.y};

// An empty title makes no text object. The Race tab and the Loot tab's outer page pass "" because
// they put their own widgets along the top.
GameObject* page(MenuUi& ui, GameObject* parent, const std::string& name, const std::string& title) {
    GameObject* p = ui.group(parent, name, {0, 0}, kPage);
    if (!title.empty()) ui.text(p, "title", {0, 350}, {900, 80}, title, 56, kAccent);
    return p;
}

// Fills m.buttons and the two height anchors. A tab's index is its only link to its page: it picks
// the label and icon here and is what buttonsPanel receives.
void tabBar(MenuUi& ui, MainMenu& m) {
    const char* labels[MainMenu::kTabs] = {"Race", "Loot", "Season", "Top"};
    const SpriteRef icons[MainMenu::kTabs] = {ui.sprites.star, ui.sprites.box, ui.sprites.trophy, ui.sprites.coin};
    // The click handlers run after this function has returned, so they keep the menu's address.
    // The MainMenu must stay at that address for as long as the buttons can be tapped.
    MainMenu* menu = &m;
    for (int i = 0; i < MainMenu::kTabs; ++i) {
        // Tabs are 240 wide and 245 apart, which leaves gaps of 5: the centres fall at -365, -120,
        // 125 and 370.
        const float x = -365.0f + 245.0f * static_cast<float>(i);
        // kTabOffY is a height on the canvas, while a child is placed relative to its parent, so
        // the panel's own height is taken off.
        GameObject* tab = ui.panel(m.panel1, "buttons" + std::to_string(i), {x, kTabOffY - kPanel1Y}, {240, 120}, kPanel, 26);
        tab->addComponent<Button>()->onClick = [menu, i] { menu->buttonsPanel(i); };
        ui.image(tab, "icon", {-70, 6}, {56, 56}, icons[i]);
        ui.text(tab, "label", {26, 6}, {150, 60}, labels[i], 40, kWhite);
        m.buttons[static_cast<std::size_t>(i)] = tab;
    }
    // Unlike the tabs above, the anchors take the canvas heights as they are, without subtracting
    // kPanel1Y.
    m.pointButton_On = ui.anchor(m.panel1, "pointButton_On", {0, kTabOnY, 0});
    m.pointButton_Off = ui.anchor(m.panel1, "pointButton_Off", {0, kTabOffY, 0});
}

// The Race page is the one tab page not hidden at build time, so it is what shows when panel1
// first appears.
void raceTab(MenuUi& ui, MainMenu& m) {
    MainMenu* menu = &m;
    m.panelRace = page(ui, m.panel1, "panelRace", "");
    GameObject* p = m.panelRace;
    ui.roundButton(p, "buttonSubLevel", {-330, 345}, 90, ui.sprites.arrowLeft, [menu] { menu->buttonSubLevel(); });
    ui.text(p, "caption", {0, 370}, {400, 40}, "LEVEL", 32, kMuted);
    m.textLevel = ui.text(p, "textLevel", {0, 326}, {400, 70}, "1/15", 64, kWhite);
    ui.roundButton(p, "buttonAddLevel", {330, 345}, 90, ui.sprites.arrowRight, [menu] { menu->buttonAddLevel(); });

    GameObject* card = ui.panel(p, "card", {0, 90}, {620, 360}, kCard, 24);
    // Has no sprite until the menu sets one through m.imageLevel. 592 x 333 is a 16:9 picture and
    // leaves a rim of about 14 on the 620 x 360 card.
    m.imageLevel = ui.image(card, "imageLevel", {0, 0}, {592, 333}, nullptr);
    m.imageLock = hidden(&ui.image(card, "imageLock", {0, 30}, {120, 120}, ui.sprites.lock)->gameObject());
    // Empty at first and set through the menu's field, like the lock above it. Both are children
    // of the card, so they move with the level picture.
    m.textUnlockTime = ui.text(card, "textUnlockTime", {0, -70}, {560, 60}, "", 46, kWhite);

    // Stars: the empty outlines stay, the earned ones light over them.
    for (int i = 0; i < 5; ++i) {
        // Five places 90 apart, from -180 to 180. The slot and the lit star share this position,
        // so they cover each other exactly.
        const Vec2 at{-180.0f + 90.0f * static_cast<float>(i), -150.0f};
        ui.image(p, "starSlot" + std::to_string(i), at, {80, 80}, ui.sprites.starEmpty);
        m.stars[static_cast<std::size_t>(i)] = hidden(&ui.image(p, "stars" + std::to_string(i), at, {80, 80}, ui.sprites.star)->gameObject());
    }

    GameObject* best = ui.panel(p, "best", {-190, -250}, {340, 80}, kCard, 20);
    ui.text(best, "caption", {-80, 0}, {160, 60}, "Best", 34, kMuted, TextAlign::Left);
    m.textLevelScore = ui.text(best, "textLevelScore", {60, 0}, {190, 60}, "0", 44, kWhite, TextAlign::Right);
    GameObject* boxScore = ui.panel(p, "boxScore", {190, -250}, {340, 80}, kCard, 20);
    ui.iconButton(boxScore, "buttonInfoUnlock", {-110, 0}, {70, 70}, ui.sprites.box, [menu] { menu->buttonInfoUnlock(); });
    ui.text(boxScore, "caption", {20, 0}, {170, 60}, "Box score", 32, kMuted);
    // Hidden separately from the box button, which stays visible and can be tapped whether or not
    // the check mark shows.
    m.imageCheckBox1 = hidden(&ui.image(boxScore, "imageCheckBox1", {130, 0}, {56, 56}, ui.sprites.check)->gameObject());

    ui.button(p, "buttonCheckLevel", {0, -352}, {460, 100}, "CHOOSE CAR", [menu] { menu->buttonCheckLevel(); });
}

// Both cards come from one loop over a small table, so a change to the layout reaches the loot box
// and the season box alike.
void boxesPage(MenuUi& ui, MainMenu& m, GameObject* p) {
    MainMenu* menu = &m;
    // count points at the menu's field rather than holding a text, because the text is only made
    // inside the loop, which then writes it through this pointer.
    const struct {
        const char* name;
        SpriteRef icon;
        Text** count;
        std::function<void()> open;
    } kinds[2] = {{"box1", ui.sprites.box, &m.lootBox1, [menu] { menu->buttonOpenBox1(); }},
                  {"box2", ui.sprites.seasonBox, &m.lootBox2, [menu] { menu->buttonOpenBox2(); }}};
    // Read with the same index as kinds, so the two lists must keep the same order.
    const char* captions[2] = {"Loot box", "Season box"};
    for (int k = 0; k < 2; ++k) {
        // Centres at -230 and 230 with a width of 420 leave 40 between the cards.
        GameObject* card = ui.panel(p, std::string(kinds[k].name) + "Card", {-230.0f + 460.0f * k, 20}, {420, 560}, kCard, 24);
        ui.text(card, "caption", {0, 220}, {380, 60}, captions[k], 44, kWhite);
        ui.image(card, "icon", {0, 60}, {220, 220}, kinds[k].icon);
        *kinds[k].count = ui.text(card, std::string("loot") + (k == 0 ? "Box1" : "Box2"), {0, -90}, {300, 60}, "0", 48, kAccent);
        ui.button(card, k == 0 ? "buttonOpenBox1" : "buttonOpenBox2", {0, -200}, {300, 90}, "Open", kinds[k].open);
    }
}

// Lays out one slot for each car index. The index fixes the place in the grid, the slot in
// m.buttonsCarsLoot and the car that buttonCarInfo is asked for.
void garagePage(MenuUi& ui, MainMenu& m, GameObject* p) {
    MainMenu* menu = &m;
    for (int i = 0; i < MainMenu::kCars; ++i) {
        // Six to a row, filled from the top left. Car 7 gets col 1 and row 1, which puts it at x =
        // -375 + 150 = -225 and y = 235 - 145 = 90.
        const int col = i % 6, row = i / 6;
        const Vec2 at{-375.0f + 150.0f * static_cast<float>(col), 235.0f - 145.0f * static_cast<float>(row)};
        // Only a backing a little larger than the button. It is the button's sibling, not its
        // parent, so moving one does not move the other.
        GameObject* slot = ui.panel(p, "slot" + std::to_string(i), at, {140, 135}, kCard, 18);
        (void)slot;
        // Every car starts with the same m.imagesCarQ picture. It is read here, so it has to be
        // set before the panel is built.
        GameObject* b = ui.iconButton(p, "buttonsCarsLoot" + std::to_string(i), at, {128, 128}, m.imagesCarQ,
                                      [menu, i] { menu->buttonCarInfo(i); });
        // Slots start out not reacting to taps; each one has to be switched on separately.
        b->getComponent<Button>()->interactable = false;
        // The menu keeps the Image, so it can swap the picture directly. The Button sits on the
        // same object and is reached from there.
        m.buttonsCarsLoot[static_cast<std::size_t>(i)] = b->getComponent<Image>();
    }
    // The frame on the selected car, drawn over the buttons.
    m.CheckLoot = hidden(&ui.image(p, "CheckLoot", {0, 0}, {148, 143}, roundedFrameSprite({148, 143}, 8), kAccent)
                              ->gameObject());
    ui.text(p, "hint", {0, -330}, {900, 50}, "Collect fragments from loot boxes to unlock and upgrade cars", 30, kMuted);
}

// Builds only the frame of the offer. The picture and the remaining time stay empty until they are
// set through m.imageOffer and m.textTimeOffer.
void offerPage(MenuUi& ui, MainMenu& m, GameObject* p) {
    GameObject* card = ui.panel(p, "offerCard", {0, 10}, {700, 560}, kCard, 24);
    ui.text(card, "caption", {0, 220}, {640, 60}, "Special car", 44, kWhite);
    m.imageOffer = ui.image(card, "imageOffer", {0, 20}, {320, 320}, nullptr);
    ui.text(card, "endsIn", {0, -170}, {640, 40}, "Offer ends in", 32, kMuted);
    m.textTimeOffer = ui.text(card, "textTimeOffer", {0, -225}, {640, 60}, "", 46, kAccent);
}

// The head and body cards mirror each other at x = -220 and 220. Their pictures and the name start
// empty, and the arrows only call the menu, which holds the choice.
void characterPage(MenuUi& ui, MainMenu& m, GameObject* p) {
    MainMenu* menu = &m;
    GameObject* headCard = ui.panel(p, "headCard", {-220, 120}, {360, 300}, kCard, 24);
    m.headImage = ui.image(headCard, "headImage", {0, 10}, {200, 200}, nullptr);
    ui.roundButton(headCard, "buttonSubHead", {-140, 10}, 70, ui.sprites.arrowLeft, [menu] { menu->buttonSubHead(); });
    ui.roundButton(headCard, "buttonAddHead", {140, 10}, 70, ui.sprites.arrowRight, [menu] { menu->buttonAddHead(); });
    ui.text(headCard, "caption", {0, -120}, {300, 40}, "Head", 32, kMuted);
    GameObject* bodyCard = ui.panel(p, "bodyCard", {220, 120}, {360, 300}, kCard, 24);
    m.bodyImage = ui.image(bodyCard, "bodyImage", {0, 10}, {200, 200}, nullptr);
    ui.roundButton(bodyCard, "buttonSubBody", {-140, 10}, 70, ui.sprites.arrowLeft, [menu] { menu->buttonSubBody(); });
    ui.roundButton(bodyCard, "buttonAddBody", {140, 10}, 70, ui.sprites.arrowRight, [menu] { menu->buttonAddBody(); });
    ui.text(bodyCard, "caption", {0, -120}, {300, 40}, "Body", 32, kMuted);

    GameObject* nameCard = ui.panel(p, "nameCard", {0, -110}, {800, 100}, kCard, 24);
    ui.text(nameCard, "caption", {-300, 0}, {160, 60}, "Name", 34, kMuted, TextAlign::Left);
    m.nameText = ui.text(nameCard, "nameText", {0, 0}, {400, 70}, "", 44, kWhite);
    ui.button(nameCard, "buttonWrite", {300, 0}, {170, 70}, "Change", [menu] { menu->buttonWrite(); }, kBlue, kWhite);
    // Hidden from the start, so it has to be shown through m.buttonSave before the player can see
    // it. It hangs under the page, not under the name card.
    m.buttonSave = hidden(ui.button(p, "buttonSave", {0, -250}, {360, 100}, "Save look", [menu] { menu->buttonSaveChanges(); },
                                    kGreen, kWhite));
}

void bagPage(MenuUi& ui, MainMenu& m, GameObject* p) {
    MainMenu* menu = &m;
    GameObject* card = ui.panel(p, "bagCard", {0, 20}, {520, 560}, kCard, 24);
    ui.text(card, "caption", {0, 220}, {480, 60}, "Loot bag", 44, kWhite);
    ui.image(card, "icon", {0, 60}, {220, 220}, ui.sprites.bag);
    m.lootBag = ui.text(card, "lootBag", {0, -90}, {300, 60}, "0", 48, kAccent);
    ui.button(card, "buttonOpenBag", {0, -200}, {300, 90}, "Open", [menu] { menu->buttonOpenBag(); });
}

// Builds an outer page with five inner ones stacked at the same spot. Just the first page and its
// light are left shown, so turning a page means switching both m.panelsLoot and m.lights.
void lootTab(MenuUi& ui, MainMenu& m) {
    MainMenu* menu = &m;
    m.panelLoot = hidden(page(ui, m.panel1, "panelLoot", ""));
    GameObject* p = m.panelLoot;
    const char* titles[MainMenu::kLootPages] = {"Loot boxes", "Garage", "Offer", "Character", "Loot bag"};
    using Fill = void (*)(MenuUi&, MainMenu&, GameObject*);
    // titles and fills run in step, and the same index goes into m.panelsLoot and m.lights. A new
    // page needs an entry in both lists and a larger kLootPages.
    const Fill fills[MainMenu::kLootPages] = {boxesPage, garagePage, offerPage, characterPage, bagPage};
    for (int i = 0; i < MainMenu::kLootPages; ++i) {
        GameObject* pg = page(ui, p, "panelsLoot" + std::to_string(i), titles[i]);
        fills[i](ui, m, pg);
        // The first page stays shown inside the hidden tab, so showing m.panelLoot alone is enough
        // to reveal it.
        m.panelsLoot[static_cast<std::size_t>(i)] = i == 0 ? pg : hidden(pg);
        const Vec2 at{-80.0f + 40.0f * static_cast<float>(i), -375};
        // The faint dot is always there and is not kept. Only the accent dot at the same place is
        // stored, so switching it off leaves the faint one visible.
        ui.image(p, "lightSlot" + std::to_string(i), at, {26, 26}, ui.sprites.dot, {1, 1, 1, 0.2f});
        GameObject* light = &ui.image(p, "lights" + std::to_string(i), at, {26, 26}, ui.sprites.dot, kAccent)->gameObject();
        m.lights[static_cast<std::size_t>(i)] = i == 0 ? light : hidden(light);
    }
    // The arrows belong to the tab rather than to a page, so one pair serves all five, and they
    // are made after the pages to lie over them.
    ui.roundButton(p, "buttonSubPageLoot", {-430, 350}, 80, ui.sprites.arrowLeft, [menu] { menu->buttonSubPageLoot(); });
    ui.roundButton(p, "buttonAddPageLoot", {430, 350}, 80, ui.sprites.arrowRight, [menu] { menu->buttonAddPageLoot(); });
}

// Everything that depends on the player is stored in the menu and starts empty or at "0"; the
// captions are fixed and not kept.
void seasonTab(MenuUi& ui, MainMenu& m) {
    m.panelSeason = hidden(page(ui, m.panel1, "panelSeason", "This season"));
    GameObject* p = m.panelSeason;
    GameObject* card = ui.panel(p, "seasonCard", {0, 60}, {760, 440}, kCard, 24);
    // The head and the body side by side: both portraits are whole pictures of the same size.
    m.headImageSeason = ui.image(card, "headImageSeason", {-270, 60}, {150, 150}, nullptr);
    // The centres are 160 apart and each picture is 150 wide, so 10 is left between head and body.
    m.bodyImageSeason = ui.image(card, "bodyImageSeason", {-110, 60}, {150, 150}, nullptr);
    // Boxes are placed by their centre: 170 with a width of 380 begins at -20, 15 to the right of
    // the body picture's edge at -35. The two score texts use the same x and width to line up with
    // it.
    m.NameSeason = ui.text(card, "NameSeason", {170, 110}, {380, 70}, "", 52, kWhite, TextAlign::Left);
    ui.text(card, "scoreCaption", {170, 40}, {380, 40}, "Season score", 32, kMuted, TextAlign::Left);
    m.ScoreSeason = ui.text(card, "ScoreSeason", {170, -10}, {380, 70}, "0", 64, kAccent, TextAlign::Left);
    ui.text(card, "timeCaption", {0, -120}, {700, 40}, "Season running for", 32, kMuted);
    m.TimeSeason = ui.text(card, "TimeSeason", {0, -175}, {700, 60}, "", 48, kWhite);
    ui.text(p, "hint", {0, -280}, {900, 90}, "Your best score on each level adds up to your season score", 32, kMuted);
}

// Holds two states in one page: the waiting group is shown first and the table is hidden. Whoever
// fills the table has to hide m.topLoadin and show m.topReady together.
void topTab(MenuUi& ui, MainMenu& m) {
    m.panelTop = hidden(page(ui, m.panel1, "panelTop", "Top players"));
    GameObject* p = m.panelTop;
    m.topLoadin = ui.group(p, "topLoadin", {0, 0}, {900, 600});
    ui.image(m.topLoadin, "spinner", {0, 40}, {120, 120}, ui.sprites.spinner);
    ui.text(m.topLoadin, "text", {0, -80}, {800, 60}, "Fetching the best drivers", 40, kMuted);
    m.topReady = hidden(ui.group(p, "topReady", {0, -30}, {900, 640}));
    for (int r = 0; r < MainMenu::kTableRows; ++r) {
        // Rows go down from 265 in steps of 78, so row 1 is at 187.
        const TableRowWidgets row = tableRow(ui, m.topReady, r, {0, 265.0f - 78.0f * static_cast<float>(r)}, 860);
        // The row's widgets are split over four arrays, and index r means the same row in each of
        // them.
        m.tableTopName[static_cast<std::size_t>(r)] = row.name;
        m.tableTopSocre[static_cast<std::size_t>(r)] = row.score;
        m.tableTopHead[static_cast<std::size_t>(r)] = row.head;
        m.tableTopBody[static_cast<std::size_t>(r)] = row.body;
    }
}

}  // namespace

// panel1 has to exist before the tab bar and the tabs, since each of them uses it as parent. The
// builders only store widgets in the menu and attach handlers; no menu method is called while
// building.
void buildMainPanel(MenuUi& ui, GameObject* canvas, MainMenu& m) {
    // Starts hidden and at the outer x. The two anchors below mark the inner and outer places at
    // the same height, so a slide between them is purely sideways.
    m.panel1 = hidden(ui.panel(canvas, "panel1", {kPanel1OutX, kPanel1Y}, kPanel1Size, kPanel, 30));
    m.pointMPanel_In = ui.anchor(canvas, "pointMPanel_In", {kPanel1X, kPanel1Y, 0});
    m.pointMPanel_Out = ui.anchor(canvas, "pointMPanel_Out", {kPanel1OutX, kPanel1Y, 0});
    tabBar(ui, m);
    MainMenu* menu = &m;
    // Subtracting the panel's inner place makes the button land at (48, 1030) on the canvas once
    // the panel stands at pointMPanel_In; before that it is shifted along with the panel.
    ui.roundButton(m.panel1, "ButtonCancelPanel1", {48 - kPanel1X, 1030 - kPanel1Y}, 84, ui.sprites.arrowLeft,
                   [menu] { menu->ButtonCancelPanel1(); });
    raceTab(ui, m);
    lootTab(ui, m);
    seasonTab(ui, m);
    topTab(ui, m);
}

}  // namespace dh
