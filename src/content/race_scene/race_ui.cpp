/*
 * Builds the race canvas in code and hands its pieces to the components that run it. The entry
 * point creates the canvas, then helpers add the standing, countdown, result pages, tutorial pages
 * and pause controls, storing pointers in the race controller or in components made on the spot.
 * Data reaches the screen through those pointers, and presses come back through button callbacks
 * into the controller or the pause component. Pop-ups and pages start hidden. Creation order
 * doubles as stacking order, later siblings over earlier ones, so moving a block changes what
 * covers what.
 */
#include "content/race_scene/race_ui.h"

#include <string>

#include "content/loading_screen.h"
#include "content/race_scene/race_icons.h"
#include "content/race_scene/steering_hint.h"
#include "content/sound_clips.h"
#include "content/ui_builder.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"
#include "race/admin_race.h"
#include "race/race_countdown.h"
#include "race/race_hud.h"
#include "race/race_pause.h"
#include "race/roulette_window.h"
#include "vehicles/fixed_touch_field.h"

namespace dh {
namespace {

using namespace ui_style;

// A pop-up: hidden and scaled to nothing until the controller opens it.
GameObject* popUp(GameObject* o) {
    // Opening a pop-up means undoing both settings: an active object left at scale zero still
    // shows nothing.
    o->transform().setLocalScale(Vec3(0.0f));
    o->setActive(false);
    return o;
}

// Unlike a pop-up it keeps its scale, so activating it is enough. The flag is the object's own: a
// hidden page inside a window stays hidden when the window opens, until it is activated itself.
GameObject* hide(GameObject* o) {
    o->setActive(false);
    return o;
}

// A picture of the race icons: untinted, and never in the way of a press.
GameObject* icon(World& w, GameObject* parent, const std::string& name, const Vec2& at, float size, const SpriteRef& sprite) {
    // The parent's own press handling has to work under the picture, as with the power button,
    // whose icons cover its middle; that is why the image stops being a raycast target.
    GameObject* o = uiPanel(w, parent, name, at, {size, size}, kWhite);
    auto* image = o->getComponent<Image>();
    image->sprite = sprite;
    image->raycastTarget = false;
    return o;
}

// Two pages of the same size lie on top of each other in one window, both hidden, so whoever opens
// the window must also show one page and hide it before showing the other. The callbacks hold the
// controller by reference, so it must live as long as these buttons.
void resultCanvas(World& w, GameObject* canvas, adminRace& race) {
    race.canvasWin = popUp(uiPanel(w, canvas, "canvasWin", {960, 560}, {1200, 860}));
    GameObject* win = race.canvasWin;

    race.panelWiners = hide(uiRect(w, win, "panelWiners", {0, 0}, {1200, 860}));
    uiText(w, race.panelWiners, "title", {0, 370}, {1100, 90}, "Results", 72, kAccent);
    for (int r = 0; r < 8; ++r) {
        // Row 0 sits at 270 and row 7 at 270 - 78 x 7 = -276. Its 70-high text ends at -311, just
        // above the Next button, whose top edge is -320; a ninth row or a wider step would run
        // into it.
        const float y = 270.0f - 78.0f * static_cast<float>(r);
        const auto i = static_cast<std::size_t>(r);
        uiText(w, race.panelWiners, "place" + std::to_string(r), {-480, y}, {80, 70}, std::to_string(r + 1), 48, kAccent);
        race.bodyWin[i] = uiPanel(w, race.panelWiners, "body" + std::to_string(r), {-380, y}, {64, 64}, kWhite)
                              ->getComponent<Image>();
        race.headWin[i] = uiPanel(w, race.panelWiners, "head" + std::to_string(r), {-300, y}, {64, 64}, kWhite)
                              ->getComponent<Image>();
        race.namesWin[i] = uiText(w, race.panelWiners, "name" + std::to_string(r), {60, y}, {600, 70}, "", 44, kWhite,
                                TextAlign::Left);
    }
    uiButton(w, race.panelWiners, "buttonNext", {0, -370}, {360, 100}, "Next", [&race] { race.buttonNext1(); });

    race.panelScore = hide(uiRect(w, win, "panelScore", {0, 0}, {1200, 860}));
    GameObject* page = race.panelScore;
    uiText(w, page, "title", {0, 370}, {1100, 90}, "Score", 72, kAccent);
    // Pairs a caption with the address of the controller's field, so the loop below can create the
    // value text and store its pointer in one step. The order here is the order on the page.
    const struct {
        const char* label;
        Text** field;
    } rows[] = {{"Points", &race.TextWinPointsScore}, {"Time", &race.TextWinTime},  {"Time score", &race.TextWinTimeScore},
                {"Place", &race.TextWinPlace},       {"Place score", &race.TextWinPlaceScore},
                {"Total", &race.TextWinTotalScore},  {"Reward", &race.TextWinReward}};
    float y = 270.0f;
    for (const auto& row : rows) {
        uiText(w, page, std::string("label ") + row.label, {-250, y}, {420, 64}, row.label, 44, kWhite, TextAlign::Left);
        *row.field = uiText(w, page, std::string("value ") + row.label, {250, y}, {360, 64}, "", 44, kAccent, TextAlign::Right);
        y -= 70.0f;
    }
    const RaceIcons& icons = raceIcons();
    // Level with the Reward row, the seventh: 270 - 70 x 6 = -150. The 6 is set by hand, so
    // adding, removing or moving a row above Reward must change it too. The value text ends at x =
    // 430 and the coin starts at 442, right after the amount.
    icon(w, page, "coinReward", {470, 270.0f - 70.0f * 6.0f}, 56, icons.coin);
    // Star centres run from -240 to 240 in steps of 120, which leaves 20 between pictures 100
    // wide. They are hidden one by one, so any number of them can be shown.
    for (int s = 0; s < 5; ++s)
        race.stars[static_cast<std::size_t>(s)] =
            hide(icon(w, page, "star" + std::to_string(s), {-240.0f + 120.0f * static_cast<float>(s), -250}, 100, icons.star));
    race.imageBox = hide(icon(w, page, "imageBox", {480, -250}, 130, icons.box));
    uiButton(w, page, "buttonMenu", {0, -370}, {360, 100}, "Menu", [&race] { race.loadMenu(); });
}

// The steering hint stands on the canvas by itself; the later pages share one frame, which is a
// pop-up, while the pages inside are merely hidden. Showing a page therefore takes both the open
// frame and the active page.
void tutorialPages(World& w, GameObject* canvas, adminRace& race) {
    race.panelTutorial1 = buildSteeringHint(w, canvas);

    race.panelTutorial = popUp(uiPanel(w, canvas, "panelTutorial", {960, 540}, {1100, 700}));
    GameObject* frame = race.panelTutorial;
    race.panelTutorial2 = hide(uiRect(w, frame, "panelTutorial2", {0, 0}, {1100, 700}));
    uiText(w, race.panelTutorial2, "text", {0, 120}, {1000, 300}, "Pick up boxes for powers and run over zombies for points",
         48);
    uiButton(w, race.panelTutorial2, "next", {0, -250}, {360, 100}, "Next", [&race] { race.buttonTutorial2(); });
    race.panelTutorial3 = hide(uiRect(w, frame, "panelTutorial3", {0, 0}, {1100, 700}));
    uiText(w, race.panelTutorial3, "text", {0, 120}, {1000, 300}, "Win races to earn coins, cars and stars", 48);
    uiButton(w, race.panelTutorial3, "next", {0, -250}, {360, 100}, "Next", [&race] { race.buttonTutorial3(); });
    race.panelGender = hide(uiRect(w, frame, "panelGender", {0, 0}, {1100, 700}));
    uiText(w, race.panelGender, "text", {0, 200}, {1000, 120}, "Who drives?", 56);
    uiButton(w, race.panelGender, "male", {-220, -40}, {320, 120}, "Male", [&race] { race.buttonGenderM(); });
    uiButton(w, race.panelGender, "female", {220, -40}, {320, 120}, "Female", [&race] { race.buttonGenderF(); });
    race.panelName = hide(uiRect(w, frame, "panelName", {0, 0}, {1100, 700}));
    uiText(w, race.panelName, "text", {0, 220}, {1000, 120}, "Your name", 56);
    GameObject* field = uiPanel(w, race.panelName, "nameInputFild", {0, 40}, {620, 110}, {0.95f, 0.95f, 0.95f, 1.0f});
    auto* input = field->addComponent<InputField>();
    input->placeholder = "3 to 12 letters or digits";
    // Keep this equal to the upper number in the placeholder, which is plain text and does not
    // follow it.
    input->characterLimit = 12;
    // The typed text needs its own dark colour because the field's panel is nearly white.
    auto* style = field->addComponent<Text>();
    style->fontSize = 48;
    style->color = {0.1f, 0.1f, 0.12f, 1.0f};
    race.nameInputFild = input;
    // A one-unit rect at the same spot as the input field; the controller gets its transform as a
    // position to refer to, so move both together.
    race.pointName = &uiRect(w, race.panelName, "pointName", {0, 40}, {1, 1})->transform();
    uiButton(w, race.panelName, "save", {0, -220}, {360, 100}, "Save", [&race] { race.buttonSaveName(); });
}

// Place, lap and time at the top right, beside the pause button; the wrong-way warning mid-screen.
void standing(World& w, GameObject* canvas, const RaceUiTrack& track) {
    // Spans x from 1330 to 1790, and the pause button begins at 1795, so widening either makes
    // them overlap.
    GameObject* panelHud = uiPanel(w, canvas, "panelHud", {1560, 1000}, {460, 120}, kPanel);
    auto* hud = panelHud->addComponent<RaceHud>();
    hud->panelHud = panelHud;
    // Zero laps means the track is not a loop. The lap text is still created, but empty, and the
    // time moves to the middle.
    hud->laps = track.laps;
    hud->sections = track.sections;
    hud->textPosition = uiText(w, panelHud, "textPosition", {-135, 0}, {170, 110}, "1/8", 64, kAccent);
    hud->textLap = uiText(w, panelHud, "textLap", {90, 24}, {260, 56}, "", 38, kWhite, TextAlign::Right);
    const float timeY = track.laps > 0 ? -26.0f : 0.0f;  // alone in the middle without a lap line
    hud->textTime = uiText(w, panelHud, "textTime", {90, timeY}, {260, 56}, "0:00.0", 38, kWhite, TextAlign::Right);
    hud->wrongWay = hide(uiPanel(w, canvas, "wrongWay", {960, 800}, {620, 110}, {0.75f, 0.05f, 0.05f, 0.85f}));
    uiText(w, hud->wrongWay, "text", {0, 0}, {600, 100}, "WRONG WAY", 64, kWhite);
}

// The component and its audio source sit on their own object and only the text's object is
// switched off, so hiding the digits does not deactivate what drives them. Without sound clips the
// beeps keep their default values.
void countdown(World& w, GameObject* canvas, const RaceUiTrack& track) {
    GameObject* o = w.createObject("countdown", canvas);
    auto* c = o->addComponent<RaceCountdown>();
    c->audioSource = o->addComponent<AudioSource>();
    if (track.sounds) {
        c->countBeep = track.sounds->countBeep;
        c->goBeep = track.sounds->goBeep;
    }
    c->text = uiText(w, o, "textCountdown", {960, 640}, {600, 300}, "", 240, kAccent);
    c->text->gameObject().setActive(false);
}

// The component lives on a separate object that stays active, since both the button and the panel
// it controls start hidden and are switched on and off. The callbacks keep a plain pointer to it.
void pauseControls(World& w, GameObject* canvas) {
    GameObject* o = w.createObject("racePause", canvas);
    auto* pause = o->addComponent<RacePause>();
    pause->buttonPause = hide(uiButton(w, canvas, "buttonPause", {1850, 1000}, {110, 110}, "II", [pause] { pause->pause(); }));
    // Full-screen and dark: the frozen race shows through, and no touch reaches what lies below.
    pause->panelPause = hide(uiPanel(w, canvas, "panelPause", {960, 540}, {1920, 1080}, {0.0f, 0.0f, 0.0f, 0.55f}));
    uiText(w, pause->panelPause, "title", {0, 220}, {900, 120}, "Paused", 96, kWhite);
    uiButton(w, pause->panelPause, "buttonResume", {0, 40}, {520, 120}, "Resume", [pause] { pause->resume(); });
    uiButton(w, pause->panelPause, "buttonQuit", {0, -120}, {520, 120}, "Quit to menu", [pause] { pause->quitToMenu(); });
}

}  // namespace

// Call it once the controller component exists, as its fields are filled in here. The scene
// builder hangs the ad button on the score page afterwards, so that page must be set by the time
// this returns. The track data is read only during the build; no callback keeps a reference to it.
GameObject* buildRaceUi(World& w, adminRace& race, const RaceUiTrack& track) {
    GameObject* canvas = w.createObject("Canvas");
    canvas->addComponent<Canvas>();

    // Driving controls: the lower part of the screen is the steering area, invisible: the drag
    // is felt, not shown.
    race.panelControls = hide(uiRect(w, canvas, "panelControls", {960, 540}, {1920, 1080}));
    // Centre 540 - 290 = 250 and height 500 make it cover y from 0 to 500 across the full width.
    // The power button lies inside that area, so it has to be created later to end up on top.
    GameObject* touch = uiPanel(w, race.panelControls, "touchFild", {0, -290}, {1920, 500}, {1.0f, 1.0f, 1.0f, 0.0f});
    race.touchFild = touch->addComponent<FixedTouchField>();

    race.labelScore = uiPanel(w, canvas, "labelScore", {230, 1010}, {400, 90});
    uiText(w, race.labelScore, "caption", {-90, 0}, {200, 80}, "Points", 40, kWhite, TextAlign::Left);
    race.scoreText = uiText(w, race.labelScore, "scoreText", {90, 0}, {200, 80}, "0", 52, kAccent, TextAlign::Right);
    race.textBonus = hide(&uiText(w, canvas, "textBonus", {960, 1010}, {500, 80}, "BONUS RACE", 56, kAccent)->gameObject());

    // The power button is the roulette's window; its three icons slide through it.
    race.bottonPower = popUp(uiPanel(w, canvas, "bottonPower", {1720, 220}, {190, 190}, {0.1f, 0.1f, 0.1f, 0.8f}));
    race.bottonPower->addComponent<Button>()->onClick = [&race] { race.power(); };
    // Pictures, names, the controller's powers and the window's icons share one index, so
    // reordering one list means reordering the others.
    const SpriteRef pictures[3] = {raceIcons().oil, raceIcons().missile, raceIcons().speed};
    const char* names[3] = {"oil", "missile", "speed"};
    auto* window = race.bottonPower->addComponent<RouletteWindow>();
    window->place = adminRace::kRoulettePlace;
    for (std::size_t i = 0; i < 3; ++i) {
        // The three icons start stacked at the same offset, the constant the window also receives
        // as its place, so the two cannot drift apart.
        race.powers[i] = icon(w, race.bottonPower, names[i], {0, adminRace::kRoulettePlace}, 120, pictures[i]);
        window->icons[i] = race.powers[i];
    }

    standing(w, canvas, track);
    countdown(w, canvas, track);

    resultCanvas(w, canvas, race);
    tutorialPages(w, canvas, race);

    // Until the player's car stands on the grid the track is covered (the server's time and the
    // cars are on their way); the no-internet panel, built next, shows over it.
    race.panelStart = buildLoadingPanel(w, canvas, "panelStart");
    pauseControls(w, canvas);

    race.panelNoInternet = popUp(uiPanel(w, canvas, "panelNoInternet", {960, 540}, {900, 520}));
    uiText(w, race.panelNoInternet, "text", {0, 120}, {820, 200}, "No internet connection", 60);
    uiButton(w, race.panelNoInternet, "retry", {-200, -140}, {320, 110}, "Retry", [&race] { race.buttonRetry(); });
    uiButton(w, race.panelNoInternet, "menu", {200, -140}, {320, 110}, "Menu", [&race] { race.buttonMenu(); });

    // Taller than the screen: the loading screen lands up to 360 units above or below its place.
    race.panelLoad = hide(uiPanel(w, canvas, "panelLoad", {960, 540}, {1920, 1800}, {0.03f, 0.04f, 0.06f, 1.0f}));
    race.imageLoading = uiPanel(w, race.panelLoad, "imageLoading", {0, 60}, {160, 160}, kAccent);
    race.textLoading = uiText(w, race.panelLoad, "textLoading", {0, -100}, {800, 90}, "Loading 10%", 56);
    return canvas;
}

}  // namespace dh
