// The menu's copy of the server clock: set from the server's answers, advanced by a one-second
// tick; the level, offer and season clocks, and the offer renewal with the rating check.
#include <cmath>

#include "engine/ui/image.h"
#include "engine/world.h"
#include "menu/car_catalogue.h"
#include "menu/main_menu.h"
#include "menu/scene_ops.h"
#include "profile/data.h"
#include "profile/game_services.h"
#include "wire/number_text.h"

namespace dh {
namespace {

// Keeps the menu's time in milliseconds and turns it into the texts on show. getTime sets time and
// starts the clock routine, which adds a second per tick and refreshes one display, picked by the
// flags timerLevel, timerOffer and timerSeason. The level and offer displays count down and clear
// their own flag when there is nothing left to count, so a caller sets the flag before calling
// them. renewOffer is shared by the offer display and timeRate.
constexpr double kDay = 86'400'000.0;  // ms
constexpr double kHour = 3'600'000.0;
constexpr double kMinute = 60'000.0;
constexpr double kSecond = 1000.0;
constexpr double kOfferPeriod = 172'800'000.0;  // two days
constexpr int kOfferRenewals = 15;  // more than this many periods into a season: no new offer

// Pads to two places: 7 gives "07", 12 gives "12". A fraction is cut off, not rounded.
std::string twoDigits(double v) {
    const std::string digits = wire::formatInt(static_cast<std::int64_t>(v));
    return v < 10.0 ? "0" + digits : digits;
}

struct Split {
    double days, hours, minutes, seconds;
};

// Takes out the largest unit first and passes the rest on: 104829000 ms is 1 day, leaving
// 18429000, then 5 hours, 7 minutes and 9 seconds. Milliseconds left at the end are dropped.
Split split(double ms) {
    Split s{};
    s.days = std::trunc(ms / kDay);
    ms -= s.days * kDay;
    s.hours = std::trunc(ms / kHour);
    ms -= s.hours * kHour;
    s.minutes = std::trunc(ms / kMinute);
    ms -= s.minutes * kMinute;
    s.seconds = std::trunc(ms / kSecond);
    return s;
}

// "1d  5:07:09"
std::string countdown(const Split& s) {
    return wire::formatInt(static_cast<std::int64_t>(s.days)) + "d  " +
           wire::formatInt(static_cast<std::int64_t>(s.hours)) + ":" + twoDigits(s.minutes) + ":" +
           twoDigits(s.seconds);
}

}  // namespace

bool MainMenu::getTime(const std::string& timeStr) {
    // Read as a float on purpose: the clock carries the float's precision, as the server's does here.
    const auto parsed = wire::parseFloat(timeStr);
    // Unreadable text leaves time as it was and does not start the clock.
    if (!parsed) return false;
    time = static_cast<double>(*parsed);
    // The routine is started once; a later answer just corrects time under the running one. A
    // second routine would make the clock run at double speed.
    if (!clockRunning_) {
        clockRunning_ = true;
        startRoutine(clock());
    }
    return true;
}

Routine MainMenu::clock() {
    // Repeats for as long as the menu scene exists; at most one display per tick.
    while (true) {
        co_await wait(1.0);
        time += 1000.0;
        if (timerLevel)
            toDaysLevel();
        else if (timerOffer)
            toDaysOffer();
        else if (timerSeason)
            toDaysSeason();
    }
}

void MainMenu::toDaysLevel() {
    const int l0 = level - 1;
    if (l0 < 0 || l0 >= kLevels) return;
    // Unlocks counts days from the season's start. The product is kept in 32 bits, which holds at
    // most 24 days (2073600000 ms).
    const std::int32_t opensAfter = CarCatalogue::Unlocks[static_cast<std::size_t>(l0)] * 86'400'000;
    const double remaining = static_cast<double>(Data::seasonTime) - time + static_cast<double>(opensAfter);
    // Written as a negation so that a remaining time that is not a number also counts as open.
    if (!(remaining > 0.0)) {
        if (imageLevel) imageLevel->color = Vec4(1.0f);
        scene::setActive(imageLock, false);
        scene::setText(textUnlockTime, "");
        // Stops the tick from coming back here. buttonsPanel and ButtonPlay set the flag again
        // before they call.
        timerLevel = false;
        return;
    }
    scene::setActive(imageLock, true);
    if (imageLevel) imageLevel->color = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const Split s = split(remaining);
    days = s.days;
    hours = s.hours;
    minutes = s.minutes;
    seconds = s.seconds;
    timeAuxL = remaining;
    scene::setText(textUnlockTime, countdown(s));
}

bool MainMenu::renewOffer() {
    // Offers end on a two-day grid counted from the season's start. Five days in, the end moves
    // from day 2 to 4 to 6 and stops there. Past day 32 the 16th step is reached and no car is
    // drawn.
    timeOffer = static_cast<double>(Data::seasonTime + static_cast<float>(kOfferPeriod));
    for (int added = 0; time > timeOffer; ++added) {
        timeOffer += kOfferPeriod;
        if (added + 1 > kOfferRenewals) return false;  // the 16th step: the season is too old for offers
    }
    if (GameServices* services = GameServices::of(world())) {
        services->settings().setString("time", wire::formatDouble(timeOffer));
        // Both ends of the range can come up, so imagesCars needs entries 14 to 22.
        offer = world().random().range(14, 22);
        services->settings().setInt("offer", offer);
    } else {
        offer = world().random().range(14, 22);
    }
    scene::setSprite(imageOffer, imagesCars[static_cast<std::size_t>(offer)]);
    return true;
}

void MainMenu::toDaysOffer() {
    const double remaining = timeOffer - time;
    // An end more than one period away is not counted down either, but replaced. After a renewal
    // the new countdown appears with the next tick.
    if (remaining > 0.0 && remaining <= kOfferPeriod) {
        const Split s = split(remaining);
        timeAuxO = remaining;
        scene::setText(textTimeOffer, countdown(s));
        return;
    }
    if (!renewOffer()) {
        scene::setText(textTimeOffer, "");
        timerOffer = false;
    }
}

void MainMenu::timeRate() {
    // The rating is looked at just when an offer has run out and a new one could be made. A rate
    // other than 0 or 1 does nothing.
    if (timeOffer - time >= 0.0) return;
    if (!renewOffer()) return;
    if (Data::rate == 0) {
        if (Data::data) Data::data->addRate();
    } else if (Data::rate == 1) {
        openPopUp(panelRate);
    }
}

void MainMenu::buttonRateYes() {
    if (loading) return;
    loading = true;
    click();
    scene::scalePopUp(panelRate, false);
    startRoutine(disableObject(panelRate, scene::kPanelSeconds));
    if (Data::data) Data::data->rateGame();
}

void MainMenu::buttonRateNo() {
    if (loading) return;
    click();
    scene::scalePopUp(panelRate, false);
    startRoutine(disableObject(panelRate, scene::kPanelSeconds));
}

// Counts up from the season's start, unlike the two countdowns: 104829000 ms in, the text is "d1
// 5:07:09".
void MainMenu::toDaysSeason() {
    timeSe = time - static_cast<double>(Data::seasonTime);
    const Split s = split(timeSe);
    daySe = s.days;
    hourSe = s.hours;
    minuteSe = s.minutes;
    secondSe = s.seconds;
    timeStrSe = "d" + wire::formatInt(static_cast<std::int64_t>(daySe)) + " " +
                wire::formatInt(static_cast<std::int64_t>(hourSe)) + ":" + twoDigits(minuteSe) + ":" +
                twoDigits(secondSe);
    scene::setText(TimeSeason, timeStrSe);
}

}  // namespace dh
