// Start-up chain: the season, the player and the rivals, one request after the other, then the
// menu. A missing answer is repeated once silently; the next one opens the internet panel.
#include <string_view>
#include <utility>

#include "engine/game_object.h"
#include "engine/world.h"
#include "menu/main_menu.h"
#include "menu/scene_ops.h"
#include "profile/answer_fields.h"
#include "profile/data.h"
#include "profile/game_services.h"
#include "wire/answer_text.h"
#include "wire/number_text.h"

namespace dh {
namespace {

MainMenu* menu() { return MainMenu::mainMenu; }

std::vector<std::string> splitText(std::string_view text, char separator) {
    std::vector<std::string> out;
    for (std::string_view part : wire::split(text, separator)) out.emplace_back(part);
    return out;
}

// The server time goes to the menu clock; a time that is not a number stops the answer.
bool passTime(std::string_view timeText) {
    if (!wire::parseFloat(timeText)) return false;
    if (MainMenu* m = menu()) m->getTime(std::string(timeText));
    return true;
}

}  // namespace

void Data::startData() {
    trys = 0;
    trysName = 0;
    if (initialized) {
        // A later menu start of this run: only the rivals are read again.
        readyInit = 2;
        startRivalsRequest();
        return;
    }
    readSeason();
    initialized = true;
}

void Data::startRivalsRequest() {
    if (noRivals())
        findRivals();
    else
        readRivals();
}

// ---- getSeason -------------------------------------------------------------------------------

void Data::readSeason() {
    // The wait before sending also keeps `mod` out of the chain until the first frame has set it.
    startAwaited({"getSeason", {}, kWaitBeforeSend, kAnswerWait, false,
                  [this](const std::string& answer) { return storeSeason(answer); },
                  [this] { showPanelInternetInit(); }});
}

bool Data::storeSeason(const std::string& answer) {
    AnswerFields fields(answer, '/');
    float lowestVersion = 0.0f;
    if (!fields.integer(season) || !fields.integer(players) || !fields.real(seasonTime) ||
        !fields.intList(seasonTracks) || !fields.real(lowestVersion))
        return false;
    // Each level's track names a race scene; a number outside them could never be raced.
    for (int track : seasonTracks)
        if (track < 0 || track >= kTracks) return false;
    const GameServices* services = GameServices::of(world());
    // The app's own version text read as a number: "1.10" counts as 1.1.
    const auto ownVersion = wire::parseFloat(services ? services->device().appVersion() : std::string());
    if (!ownVersion) return false;
    if (lowestVersion > *ownVersion) {
        // Refused app version: the update panel, and the chain goes no further.
        if (MainMenu* m = menu()) {
            scene::setActive(m->panelInternet, true);
            scene::setActive(m->InternetPart, false);
            scene::setActive(m->UpdatePart, true);
            scene::scalePopUp(m->panelInternet, true);
        }
        return true;
    }
    readyInit = 1;
    if (!hasFirst()) {
        // The tutorial race was never finished here: no player record is read on this device.
        if (MainMenu* m = menu()) m->menuTutorial();
    } else {
        readPlayer();
    }
    return true;
}

// ---- getPlayer -------------------------------------------------------------------------------

void Data::readPlayer() {
    startAwaited({"getPlayer", {user, wire::formatInt(season), mod}, 0.0, kPlayerWait, false,
                  [this](const std::string& answer) { return storePlayer(answer); },
                  [this] { showPanelInternetInit(); }});
}

bool Data::storePlayer(const std::string& answer) {
    AnswerFields f(answer, '/');
    // Wire order; each field is stored as soon as it has parsed.
    if (!f.text(newPlayer) || !f.real(average1) || !f.real(average2) || !f.count(bags) || !f.intList(board) ||
        !f.intList(bodies) || !f.integerIn(body, 0, kBodies - 1) || !f.count(boxes1) || !f.count(boxes2) || !f.intList(cars) ||
        !f.intList(carsFragments) || !f.gender(gender) || !f.integerIn(head, 0, kHeads - 1) || !f.intList(heads) ||
        !f.count(money) || !f.text(name) || !f.integer(rate) || !f.text(rivalsStr))
        return false;
    rivals = splitText(rivalsStr, ',');
    if (!f.integer(seasonPlayer)) return false;
    // A current standing reads at least 0 points. An older one keeps its stamp until the season
    // end: that end ranks the group by it and carries it on as the previous season's total.
    if (seasonPlayer >= season && average1 < static_cast<float>(season)) average1 = static_cast<float>(season);
    readyInit = 2;
    startRivalsRequest();
    return true;
}

// ---- getRivals / findRivals ------------------------------------------------------------------

void Data::readRivals() {
    // The stored ids go out one value each, as they came.
    startAwaited({"getRivals", splitText(rivalsStr, ','), 0.0, kAnswerWait, false,
                  [this](const std::string& answer) {
                      if (!storeRivals(answer, false, nullptr)) return false;
                      readyInit = 3;
                      if (seasonPlayer < season) restart = true;
                      if (MainMenu* m = menu()) m->startMenu();
                      return true;
                  },
                  [this] { showPanelInternetInit(); }});
}

void Data::findRivals() {
    startAwaited({"findRivals", {wire::formatFloat(average2), user, mod}, 0.0, kAnswerWait, false,
                  [this](const std::string& answer) {
                      if (seasonPlayer < season) {
                          // The standing is older than the season: the season end comes first.
                          restart = true;
                      } else {
                          AnswerFields parts(answer, '|');
                          std::string_view first;
                          if (!parts.raw(first)) return false;
                          if (first == "na") {
                              std::string_view timeText;
                              if (!parts.raw(timeText) || !passTime(timeText)) return false;
                          } else {
                              std::vector<std::string> ids;
                              if (!storeRivals(answer, true, &ids)) return false;
                              rivalsStr = wire::join(ids, ',');
                              rivals = splitText(rivalsStr, ',');
                          }
                      }
                      readyInit = 3;
                      if (MainMenu* m = menu()) m->startMenu();
                      return true;
                  },
                  [this] {
                      showPanelInternetInit();
                      if (MainMenu* m = menu()) {
                          scene::setActive(m->internetCheck1, false);
                          scene::setActive(m->internetCheck2, true);
                      }
                  }});
}

bool Data::storeRivals(const std::string& answer, bool longForm, std::vector<std::string>* ids) {
    AnswerFields parts(answer, '|');
    rivalsBoard.clear();
    for (int i = 0; i < kPlayerSlot; ++i) {
        std::string_view record;
        if (!parts.raw(record)) return false;
        AnswerFields f(record, '/');
        IntList rivalBoard;
        if (!f.text(rivalsNames[i]) || !f.gender(rivalsGender[i]) || !f.integerIn(rivalsHeads[i], 0, kHeads - 1) ||
            !f.integerIn(rivalsBodies[i], 0, kBodies - 1) || !f.real(rivalsAverage1[i]) || !f.real(rivalsAverage2[i]) ||
            !f.integer(rivalsSeason[i]) || !f.intList(rivalBoard))
            return false;
        rivalsBoard.push_back(std::make_shared<IntList>(std::move(rivalBoard)));
        if (longForm) {
            std::string id;
            if (!f.text(id)) return false;
            ids->push_back(std::move(id));
        }
    }
    std::string_view timeText;
    if (!parts.raw(timeText) || !passTime(timeText)) return false;
    fillPlayerSlot();
    return true;
}

void Data::fillPlayerSlot() {
    rivalsNames[kPlayerSlot] = name;
    rivalsGender[kPlayerSlot] = gender;
    rivalsBodies[kPlayerSlot] = body;
    rivalsHeads[kPlayerSlot] = head;
    rivalsAverage1[kPlayerSlot] = average1;
    rivalsAverage2[kPlayerSlot] = average2;
    rivalsSeason[kPlayerSlot] = seasonPlayer;
    // Not a copy: an owner-less pointer at `board` itself (which lives for the whole run).
    rivalsBoard.push_back(std::shared_ptr<IntList>(std::shared_ptr<IntList>(), &board));
}

// ---- Internet panel --------------------------------------------------------------------------

void Data::showPanelInternetInit() {
    if (trys != 0) {
        if (MainMenu* m = menu()) {
            scene::setActive(m->internetCheck1, false);
            scene::setActive(m->internetCheck2, true);
            scene::setActive(m->panelInternet, true);
            scene::scalePopUp(m->panelInternet, true);
        }
        return;
    }
    // First failure of this menu start: send the pending request again, show nothing.
    trys = 1;
    cancelPanelInternet2();
}

void Data::cancelPanelInternet2() {
    switch (readyInit) {
        case 0: readSeason(); break;
        case 1:
            if (hasFirst()) {
                readPlayer();
            } else if (MainMenu* m = menu()) {
                m->menuTutorial();
            }
            break;
        case 2: startRivalsRequest(); break;
        default:
            // Chain complete: this is how a failed season end is repeated.
            if (seasonPlayer < season) {
                restart = true;
                if (MainMenu* m = menu()) m->startMenu();
            }
            break;
    }
    MainMenu* m = menu();
    if (!m) return;
    scene::setActive(m->internetCheck1, true);
    scene::setActive(m->internetCheck2, false);
    scene::scalePopUp(m->panelInternet, false, scene::kPanelSeconds, [this] { disablePanelInternet(); });
}

void Data::cancelPanelInternet1() {
    if (MainMenu* m = menu())
        scene::scalePopUp(m->panelInternet, false, scene::kPanelSeconds, [this] { disablePanelInternet(); });
}

void Data::disablePanelInternet() {
    if (MainMenu* m = menu()) scene::setActive(m->panelInternet, false);
    MainMenu::loading = false;
}

void Data::showPanelInternet() {
    if (MainMenu* m = menu()) {
        scene::setActive(m->panelInternet, true);
        scene::scalePopUp(m->panelInternet, true);
    }
}

void Data::buttonUpdate() { openStorePage(); }

}  // namespace dh
