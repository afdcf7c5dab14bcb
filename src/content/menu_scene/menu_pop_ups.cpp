// The menu's pop-ups over a dimmed screen: the season reward, the rating prompt, the information
// pop-up with its pages, the name pop-up and the internet panel.
#include <string>

#include "content/menu_scene/menu_scene_parts.h"
#include "engine/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "menu/main_menu.h"
#include "profile/data.h"

namespace dh {
namespace {

using namespace menu_style;

// A pop-up root covering the screen (it dims what is behind) with its card in the middle.
GameObject* popUp(MenuUi& ui, GameObject* canvas, const std::string& name, const Vec2& size, GameObject*& card) {
    // Returns the root, which is what the menu shows and hides. The card comes back through the
    // reference, and callers put their widgets on it.
    GameObject* root = ui.group(canvas, name, {960, 540}, {1920, 1080});
    auto* dim = root->addComponent<Image>();
    // The Image gets a colour and no sprite, and sits on the root itself, so it covers the full
    // 1920 x 1080 behind the card.
    dim->color = kDim;
    card = ui.panel(root, "card", {0, 0}, size, kPopUp, 34);
    // At this point the root holds only the dim and the bare card; callers add the card's contents
    // afterwards.
    return popUpStart(root);
}

// Puts the centre 50 in from the top right corner. On a 900 x 560 card that is (400, 230), and a
// button 70 wide leaves a rim of 15. size must be the card's own size, as it is not read from the
// card.
GameObject* closeButton(MenuUi& ui, GameObject* card, const Vec2& size, std::function<void()> onClick) {
    return ui.roundButton(card, "close", {size.x / 2 - 50, size.y / 2 - 50}, 70, ui.sprites.close, std::move(onClick));
}

// One card carries two alternative results, win and lose, both hidden at first. The title and the
// OK button hang on the card itself, so they show with either.
void rewardPopUp(MenuUi& ui, GameObject* canvas, MainMenu& m) {
    MainMenu* menu = &m;
    GameObject* card = nullptr;
    // Shared by the card and both groups, so an offset inside a group equals the same offset on
    // the card.
    const Vec2 size{900, 640};
    m.panelReward = popUp(ui, canvas, "panelReward", size, card);
    ui.text(card, "title", {0, 240}, {820, 80}, "Season over!", 64, kAccent);
    m.panelRewardWin = hidden(ui.group(card, "panelRewardWin", {0, 0}, size));
    ui.text(m.panelRewardWin, "caption", {0, 150}, {820, 50}, "Your group place", 36, kMuted);
    m.placeTextRewardW = ui.text(m.panelRewardWin, "placeTextRewardW", {0, 80}, {400, 90}, "", 84, kWhite);
    ui.image(m.panelRewardWin, "coin", {-120, -30}, {70, 70}, ui.sprites.coin);
    m.moneyTextReward = ui.text(m.panelRewardWin, "moneyTextReward", {40, -30}, {260, 70}, "", 56, kAccent, TextAlign::Left);
    // Both pictures use the season box sprite. They are hidden one by one, so the reward can show
    // none, one or two boxes.
    m.box1ImgReward = hidden(&ui.image(m.panelRewardWin, "box1ImgReward", {-70, -140}, {110, 110}, ui.sprites.seasonBox)->gameObject());
    m.box2ImgReward = hidden(&ui.image(m.panelRewardWin, "box2ImgReward", {70, -140}, {110, 110}, ui.sprites.seasonBox)->gameObject());
    m.panelRewardLose = hidden(ui.group(card, "panelRewardLose", {0, 0}, size));
    ui.text(m.panelRewardLose, "caption", {0, 150}, {820, 50}, "Your group place", 36, kMuted);
    // The place has a separate text in each group, so the one in the group being shown is the one
    // to fill.
    m.placeTextRewardL = ui.text(m.panelRewardLose, "placeTextRewardL", {0, 80}, {400, 90}, "", 84, kWhite);
    ui.text(m.panelRewardLose, "scoreCaption", {0, -10}, {820, 44}, "Season score", 34, kMuted);
    m.scoreTextReward = ui.text(m.panelRewardLose, "scoreTextReward", {0, -70}, {400, 70}, "", 56, kAccent);
    ui.text(m.panelRewardLose, "hint", {0, -150}, {820, 44}, "Finish in the top three for coins and boxes", 32, kMuted);
    ui.button(card, "ButtonRewardReady", {0, -250}, {320, 100}, "OK", [menu] { menu->ButtonRewardReady(); });
}

void ratePopUp(MenuUi& ui, GameObject* canvas, MainMenu& m) {
    MainMenu* menu = &m;
    GameObject* card = nullptr;
    // There is no close cross here, so the size is not needed again; the two buttons are the only
    // controls.
    m.panelRate = popUp(ui, canvas, "panelRate", {860, 520}, card);
    ui.text(card, "title", {0, 170}, {780, 80}, "Enjoying Dead Heat?", 56, kAccent);
    // Five plain pictures from -200 to 200, without handlers: tapping a star chooses nothing.
    for (int i = 0; i < 5; ++i) ui.image(card, "star", {-200.0f + 100.0f * i, 60}, {84, 84}, ui.sprites.star);
    ui.text(card, "text", {0, -40}, {780, 50}, "Rate the game and get a free loot box", 36, kWhite);
    ui.button(card, "buttonRateNo", {-180, -170}, {280, 100}, "Later", [menu] { menu->buttonRateNo(); }, kCard, kWhite);
    ui.button(card, "buttonRateYes", {180, -170}, {280, 100}, "Rate", [menu] { menu->buttonRateYes(); });
}

// Makes one hidden page. All pages lie on the same spot of the same card, so the previous one must
// be hidden before another is shown.
GameObject* infoPage(MenuUi& ui, GameObject* card, const std::string& name, const std::string& title,
                     const std::string& text, SpriteRef icon) {
    GameObject* page = hidden(ui.group(card, name, {0, 0}, {900, 560}));
    ui.text(page, "title", {0, 200}, {800, 70}, title, 52, kAccent);
    // A null icon makes no picture, which leaves the place at height 60 free for the page's own
    // widgets, as unlockBox needs for its stars.
    if (icon) ui.image(page, "icon", {0, 60}, {160, 160}, std::move(icon));
    ui.text(page, "text", {0, -80}, {820, 100}, text, 36, kWhite);
    return page;
}

// Six pages share this card and its close button. All start hidden, so showing m.panelInfo alone
// gives an empty card: a page has to be chosen as well.
void infoPopUp(MenuUi& ui, GameObject* canvas, MainMenu& m) {
    MainMenu* menu = &m;
    GameObject* card = nullptr;
    const Vec2 size{900, 560};
    m.panelInfo = popUp(ui, canvas, "panelInfo", size, card);
    m.buyBox1 = infoPage(ui, card, "buyBox1", "No loot boxes", "Win races for boxes, or buy one", ui.sprites.box);
    // The number is only a label. Nothing here passes it to buttonBuyBox1, so changing it does not
    // change what the handler does; the same goes for the bag's button below.
    ui.button(m.buyBox1, "buttonBuyBox1", {-170, -190}, {300, 90}, "10000", [menu] { menu->buttonBuyBox1(); });
    m.buyBox2 = infoPage(ui, card, "buyBox2", "No season boxes", "The top three of each season group win them",
                         ui.sprites.seasonBox);
    m.buyBag = infoPage(ui, card, "buyBag", "No loot bags", "Bags hold heads and bodies for your driver", ui.sprites.bag);
    ui.button(m.buyBag, "buttonBuyBag", {-170, -190}, {300, 90}, "5000", [menu] { menu->buttonBuyBag(); });
    m.buyVip = infoPage(ui, card, "buyVip", "Special car", "This car comes with the offer", ui.sprites.star);
    m.fullItems = infoPage(ui, card, "fullItems", "Collection complete", "You already have everything this can give",
                           ui.sprites.check);
    // Passes no icon, because the row of stars below takes its place.
    m.unlockBox = infoPage(ui, card, "unlockBox", "Box score", "Reach these stars on the level to win a loot box", nullptr);
    // These two stars, at -150 and -50, are always part of the page. The third and fourth are
    // stored separately, so the row can show a goal of two, three or four stars.
    for (int i = 0; i < 2; ++i) ui.image(m.unlockBox, "star", {-150.0f + 100.0f * i, 60}, {90, 90}, ui.sprites.star);
    m.unlockStar3 = &ui.image(m.unlockBox, "unlockStar3", {50, 60}, {90, 90}, ui.sprites.star)->gameObject();
    m.unlockStar4 = &ui.image(m.unlockBox, "unlockStar4", {150, 60}, {90, 90}, ui.sprites.star)->gameObject();
    // Made after the pages so that it lies over them, and placed on the card so that it works for
    // each of them.
    closeButton(ui, card, size, [menu] { menu->buttonCancelPanelBuy(true); });
}

// Two steps on one card: the gender page is shown at first and the name page is hidden. Moving on
// means switching both.
void namePopUp(MenuUi& ui, GameObject* canvas, MainMenu& m) {
    MainMenu* menu = &m;
    GameObject* card = nullptr;
    const Vec2 size{900, 560};
    m.panelName = popUp(ui, canvas, "panelName", size, card);
    m.genderPage = ui.group(card, "genderPage", {0, 0}, size);
    ui.text(m.genderPage, "title", {0, 180}, {800, 70}, "Who drives?", 56, kAccent);
    ui.button(m.genderPage, "buttonGenderMale", {-180, -20}, {300, 140}, "Male", [menu] { menu->buttonGenderMale(); }, kBlue, kWhite);
    ui.button(m.genderPage, "buttonGenderFemale", {180, -20}, {300, 140}, "Female", [menu] { menu->buttonGenderFemale(); },
              {0.85f, 0.3f, 0.55f, 1.0f}, kWhite);
    m.namePage = hidden(ui.group(card, "namePage", {0, 0}, size));
    ui.text(m.namePage, "title", {0, 180}, {800, 70}, "Your name", 56, kAccent);
    // The input field and its text style go on the panel's own object, so the whole 620 x 110
    // plate is the field.
    GameObject* field = ui.panel(m.namePage, "nameInputFild", {0, 40}, {620, 110}, {0.95f, 0.95f, 0.95f, 1.0f}, 24);
    m.nameInputFild = field->addComponent<InputField>();
    m.nameInputFild->placeholder = "3 to 12 letters or digits";
    // Sets only the upper bound. The minimum of 3 and the letters-or-digits rule appear here just
    // as wording, in the placeholder and in the error text, which must both be kept in step with
    // this number.
    m.nameInputFild->characterLimit = 12;
    auto* style = field->addComponent<Text>();
    style->fontSize = 48;
    // Nearly black, as the plate behind it is nearly white, unlike the dark cards that carry white
    // text.
    style->color = {0.1f, 0.1f, 0.12f, 1.0f};
    // Given in canvas coordinates although its parent is the page: the card's centre is at (960,
    // 540) and the field is 40 higher, hence 580. Moving the field means changing this too.
    m.pointName_T = ui.anchor(m.namePage, "pointName_T", {960, 580, 0});
    m.nameError = hidden(&ui.text(m.namePage, "nameError", {0, -50}, {800, 44}, "Use 3 to 12 letters or digits", 32,
                                  {1.0f, 0.35f, 0.3f, 1.0f})
                              ->gameObject());
    ui.button(m.namePage, "buttonAceptWrite", {0, -180}, {320, 100}, "Save", [menu] { menu->buttonAceptWrite(); });
    // On the card rather than on the name page, so it is there during the gender step too.
    closeButton(ui, card, size, [menu] { menu->buttonCancelWrite(true); });
}

// Holds two alternatives on one card: InternetPart, shown at first, and UpdatePart, hidden.
// InternetPart in turn swaps two messages above one shared pair of buttons.
void internetPanel(MenuUi& ui, GameObject* canvas, MainMenu& m) {
    GameObject* card = nullptr;
    const Vec2 size{900, 560};
    m.panelInternet = popUp(ui, canvas, "panelInternet", size, card);
    m.InternetPart = ui.group(card, "InternetPart", {0, 0}, size);
    ui.image(m.InternetPart, "icon", {0, 150}, {140, 140}, ui.sprites.wifi);
    // The first message is shown from the start and the second, at the same place, is hidden; only
    // one may be visible or their texts overlap.
    m.internetCheck1 = ui.group(m.InternetPart, "internetCheck1", {0, 0}, size);
    ui.text(m.internetCheck1, "title", {0, 40}, {800, 70}, "No connection", 56, kWhite);
    ui.text(m.internetCheck1, "text", {0, -30}, {800, 50}, "The game server could not be reached", 34, kMuted);
    m.internetCheck2 = hidden(ui.group(m.InternetPart, "internetCheck2", {0, 0}, size));
    ui.text(m.internetCheck2, "title", {0, 40}, {800, 70}, "Still no connection", 56, kWhite);
    ui.text(m.internetCheck2, "text", {0, -30}, {800, 50}, "Check your internet and try again", 34, kMuted);
    // These handlers capture nothing and look up Data::data at the moment of the tap, so the panel
    // can be built before it exists; while it is null a tap does nothing.
    ui.button(m.InternetPart, "buttonRetry", {-170, -170}, {300, 100}, "Retry", [] {
        if (Data::data) Data::data->cancelPanelInternet2();
    });
    // Mind the digits: Close calls cancelPanelInternet1, while Retry calls cancelPanelInternet2.
    ui.button(m.InternetPart, "buttonClose", {170, -170}, {300, 100}, "Close", [] {
        if (Data::data) Data::data->cancelPanelInternet1();
    }, kCard, kWhite);
    // Has its own icon, texts and button, so InternetPart must be hidden when this is shown.
    m.UpdatePart = hidden(ui.group(card, "UpdatePart", {0, 0}, size));
    ui.image(m.UpdatePart, "icon", {0, 150}, {140, 140}, ui.sprites.star);
    ui.text(m.UpdatePart, "title", {0, 40}, {800, 70}, "Update available", 56, kWhite);
    ui.text(m.UpdatePart, "text", {0, -30}, {800, 50}, "This version is too old for the game server", 34, kMuted);
    ui.button(m.UpdatePart, "buttonUpdate", {0, -170}, {320, 100}, "Update", [] {
        if (Data::data) Data::data->buttonUpdate();
    });
}

}  // namespace

// The burst box's car: a picture that grows in the middle; a tap brings the panel back.
void newCarButton(MenuUi& ui, GameObject* canvas, MainMenu& m) {
    MainMenu* menu = &m;
    // The root is itself the button, with no dim and no card, and has no picture until one is set.
    // The captions are its children and so follow it when it moves or is hidden.
    m.buttonNewCar = popUpStart(ui.iconButton(canvas, "buttonNewCar", {960, 560}, {420, 420}, nullptr,
                                              [menu] { menu->buttonAddNewCar(); }));
    // The picture reaches 210 up from its centre and this bar spans 200 to 300, so it covers the
    // top 10. Each bar is made before its text to stay behind it.
    ui.panel(m.buttonNewCar, "captionBack", {0, 250}, {620, 100}, kPopUp, 40);
    ui.text(m.buttonNewCar, "caption", {0, 250}, {600, 70}, "New car fragment!", 56, kAccent);
    // Spans -280 to -210, so it begins right at the picture's lower edge.
    ui.panel(m.buttonNewCar, "tapBack", {0, -245}, {420, 70}, kDim, 35);
    ui.text(m.buttonNewCar, "tap", {0, -245}, {400, 44}, "Tap to continue", 34, kWhite);
}

// Each call hangs its own root under the canvas and fills the matching menu fields; those fields
// are unset until this has run.
void buildPopUps(MenuUi& ui, GameObject* canvas, MainMenu& m) {
    newCarButton(ui, canvas, m);
    rewardPopUp(ui, canvas, m);
    ratePopUp(ui, canvas, m);
    infoPopUp(ui, canvas, m);
    namePopUp(ui, canvas, m);
}

// Not part of buildPopUps: the caller has to call this as well, or m.panelInternet and its parts
// stay unset.
void buildInternetPanel(MenuUi& ui, GameObject* canvas, MainMenu& m) { internetPanel(ui, canvas, m); }

}  // namespace dh
