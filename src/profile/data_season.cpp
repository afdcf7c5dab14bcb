// Season end, race opponents and the top table: exchanges the menu starts outside the start-up chain.
#include <array>
#include <string_view>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menu/main_menu.h"
#include "menu/scene_ops.h"
#include "profile/answer_fields.h"
#include "profile/capped_count.h"
#include "profile/data.h"
#include "profile/season_total.h"
#include "wire/number_text.h"

namespace dh {
namespace {

MainMenu* menu() { return MainMenu::mainMenu; }

}  // namespace

void Data::endSeason(int n) {
    MainMenu::loading = true;
    startAwaited({"endSeason", {user, wire::formatInt(n), mod}, 0.0, kAnswerWait, false,
                  [this, n](const std::string& answer) {
                      // The whole answer is the server time; a broken one pays nothing.
                      if (!wire::parseFloat(answer)) return false;
                      if (MainMenu* m = menu()) m->getTime(answer);
                      const Reward reward = seasonReward(n);
                      money = cappedAdd(money, reward.coins);
                      boxes2 = cappedAdd(boxes2, reward.boxes);
                      seasonPlayer = season;
                      average2 = average1;
                      average1 = static_cast<float>(season);
                      // No rivals until the next menu start finds new ones; rivalsStr stays as it was.
                      if (rivals.empty()) rivals.emplace_back();
                      rivals.front() = "na";
                      for (std::size_t i = 1; i < rivals.size(); ++i) rivals[i].clear();
                      for (int& entry : board) entry = 0;
                      restart = false;
                      MainMenu::loading = false;
                      if (MainMenu* m = menu()) {
                          m->ActivateBoxes();
                          scene::setText(m->moneyText, wire::formatInt(money));
                      }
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

void Data::ReadNames() {
    MainMenu::loading = true;
    startAwaited({"getNames", {}, 0.0, kAnswerWait, false,
                  [this](const std::string& answer) {
                      AnswerFields records(answer, '|');
                      for (int i = 0; i < kPlayerSlot; ++i) {
                          std::string_view record;
                          if (!records.raw(record)) return false;
                          AnswerFields f(record, '/');
                          // Body before head here, unlike the other records.
                          if (!f.text(namesR[i]) || !f.gender(gendersR[i]) ||
                              !f.integerIn(bodiesR[i], 0, kBodies - 1) || !f.integerIn(headsR[i], 0, kHeads - 1))
                              return false;
                      }
                      namesR[kPlayerSlot] = name;
                      gendersR[kPlayerSlot] = gender;
                      bodiesR[kPlayerSlot] = body;
                      headsR[kPlayerSlot] = head;
                      MainMenu::loading = false;
                      // On the profile's own object: the load replaces the menu scene, and this
                      // routine has to outlive it.
                      if (MainMenu* m = menu()) startRoutine(m->loadLevel());
                      return true;
                  },
                  [this] {
                      MainMenu::loading = false;
                      // The race will not load: the loading screen goes, so the menu behind it
                      // takes taps again once the panel is closed, and Play can be tried again.
                      if (MainMenu* m = menu()) {
                          scene::setActive(m->panelLoad, false);
                          scene::setActive(m->imageLoading, false);
                      }
                      showPanelInternet();
                  }});
}

void Data::ReadTops() {
    if (top) return;  // the table shown is current
    startAwaited({"getTops", {}, 0.0, kAnswerWait, false,
                  [this](const std::string& answer) {
                      MainMenu* m = menu();
                      AnswerFields records(answer, '|');
                      std::vector<std::string_view> all;
                      for (int k = 0; k < MainMenu::kTableRows; ++k) {
                          std::string_view record;
                          if (!records.raw(record)) return false;
                          all.push_back(record);
                      }
                      // Every row is read before any is drawn: a bad record leaves the table as it was.
                      struct TopRow {
                          std::string name, gender;
                          float total = 0.0f;
                          int head = 0, body = 0;
                      };
                      std::array<TopRow, MainMenu::kTableRows> rows;
                      // Record k fills row 7 - k: the last record is the top row.
                      for (int r = 0; r < MainMenu::kTableRows; ++r) {
                          AnswerFields f(all[static_cast<std::size_t>(MainMenu::kTableRows - 1 - r)], '/');
                          TopRow& row = rows[static_cast<std::size_t>(r)];
                          // A picture number outside the tables is as unusable as a broken number.
                          if (!f.text(row.name) || !f.real(row.total) || !f.gender(row.gender) ||
                              !f.integerIn(row.head, 0, MainMenu::kHeads - 1) || !f.integerIn(row.body, 0, MainMenu::kBodies - 1))
                              return false;
                      }
                      for (int r = 0; m && r < MainMenu::kTableRows; ++r) {
                          const TopRow& row = rows[static_cast<std::size_t>(r)];
                          const bool isMale = row.gender == "m";
                          scene::setText(m->tableTopName[r], row.name);
                          scene::setText(m->tableTopSocre[r], wire::formatInt(seasonPoints(row.total, season, true)));
                          scene::setSprite(m->tableTopHead[r], (isMale ? MainMenu::headsMImg : MainMenu::headsFImg)[row.head]);
                          scene::setSprite(m->tableTopBody[r], (isMale ? MainMenu::bodiesMImg : MainMenu::bodiesFImg)[row.body]);
                      }
                      if (m) {
                          scene::setActive(m->topLoadin, false);
                          scene::setActive(m->topReady, true);
                      }
                      top = true;
                      return true;
                  },
                  [this] {
                      MainMenu::loading = false;
                      showPanelInternet();
                  }});
}

}  // namespace dh
