// Evaluation of the saved race: time, place, total, reward, stars, difficulty and best score.
#include "menu/scene_ops.h"
#include "profile/capped_count.h"
#include "profile/data.h"
#include "profile/season_total.h"
#include "race/admin_race.h"
#include "race/race_result.h"
#include "wire/number_text.h"

namespace dh {

// Turns the server's answer to saveRace into money, stars, records and panel text. An answer that
// does not parse returns false before anything has changed, so the profile stays as it was.
bool adminRace::evaluateResult(const std::string& answer) {
    const std::optional<RaceAnswer> parsed = parseRaceAnswer(answer);
    if (!parsed) return false;
    // Uses the difficulty the race was run with; the line further down then replaces it with the
    // new one, so the order matters.
    const RaceResult r = evaluateRace(*parsed, position, score, Data::dificulty);

    scene::setText(TextWinTime, r.timeText);
    scene::setText(TextWinTimeScore, r.timeScoreText);
    Data::dificulty = r.dificulty;

    ready = true;
    // winE() and this method meet through readyEnd: the first to arrive sets it and the second
    // opens the panel, so the panel needs both the one-second pause and the evaluated result.
    if (readyEnd)
        ActivePanelWin();
    else
        readyEnd = true;

    if (r.box) {
        scene::setActive(imageBox, true);
        Data::boxes1 = cappedAdd(Data::boxes1, 1);
    }
    reward = r.reward;
    // The reward is widened to long long before the bonus is added, so the sum cannot overflow an
    // int. createCars() sets the bonus to 0 or 200.
    Data::money = cappedAdd(Data::money, static_cast<long long>(reward) + bonus);
    for (int s = 0; s < r.stars && s < static_cast<int>(stars.size()); ++s)
        scene::setActive(stars[static_cast<std::size_t>(s)], true);

    // A new best for this level restamps the season standing; the top table is read again.
    if (Data::level >= 0 && Data::level < static_cast<int>(Data::board.size()) &&
        Data::board[static_cast<std::size_t>(Data::level)] < r.total) {
        Data::board[static_cast<std::size_t>(Data::level)] = r.total;
        Data::average1 = stampSeasonTotal(Data::season, Data::board);
        if (Data::mod != "yes") Data::top = false;
    }

    scene::setText(TextWinPointsScore, wire::formatInt(score));
    scene::setText(TextWinPlaceScore, wire::formatInt(r.placeScore));
    scene::setText(TextWinTotalScore, wire::formatInt(r.total));
    scene::setText(TextWinPlace, wire::formatInt(position));
    scene::setText(TextWinReward, wire::formatInt(reward));
    return true;
}

}  // namespace dh
