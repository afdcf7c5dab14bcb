// Season-end standings: the eight members ranked by their score of the season that just ended.
#include <algorithm>
#include <array>
#include <numeric>

#include "menu/main_menu.h"
#include "profile/data.h"
#include "profile/season_total.h"

namespace dh {

void MainMenu::orederTableEnd() {
    const int s = Data::season;
    std::array<int, Data::kSlots> score{};
    for (int i = 0; i < Data::kSlots; ++i) {
        if (Data::rivalsSeason[i] == s)
            score[i] = seasonPoints(Data::rivalsAverage2[i], s - 1, false);
        else if (Data::rivalsSeason[i] == s - 1)
            score[i] = seasonPoints(Data::rivalsAverage1[i], s - 1, false);
    }
    std::array<int, Data::kSlots> order{};
    std::iota(order.begin(), order.end(), 0);
    // Equal scores keep the members in slot order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return score[a] > score[b]; });
    for (int j = 0; j < Data::kSlots; ++j)
        if (order[j] == Data::kPlayerSlot && Data::data) Data::data->endSeason(j);
}

}  // namespace dh
