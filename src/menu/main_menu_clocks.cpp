// The menu's copy of the server clock: set from the server's answers, advanced by a one-second tick.
#include <cmath>

#include "menu/main_menu.h"
#include "menu/scene_ops.h"
#include "profile/data.h"
#include "wire/number_text.h"

namespace dh {
namespace {

constexpr double kDay = 86'400'000.0;  // ms
constexpr double kHour = 3'600'000.0;
constexpr double kMinute = 60'000.0;
constexpr double kSecond = 1000.0;

std::string twoDigits(double v) {
    const std::string digits = wire::formatInt(static_cast<std::int64_t>(v));
    return v < 10.0 ? "0" + digits : digits;
}

}  // namespace

bool MainMenu::getTime(const std::string& timeStr) {
    // Read as a float on purpose: the clock carries the float's precision, as the server's does here.
    const auto parsed = wire::parseFloat(timeStr);
    if (!parsed) return false;
    time = static_cast<double>(*parsed);
    if (!clockRunning_) {
        clockRunning_ = true;
        startRoutine(clock());
    }
    return true;
}

Routine MainMenu::clock() {
    // Repeats for as long as the menu scene exists.
    while (true) {
        co_await wait(1.0);
        time += 1000.0;
        // At most one display per tick; the level and offer countdowns come with the level
        // selection and the offer page.
        if (!timerLevel && !timerOffer && timerSeason) toDaysSeason();
    }
}

void MainMenu::toDaysSeason() {
    timeSe = time - static_cast<double>(Data::seasonTime);
    double rest = timeSe;
    daySe = std::trunc(rest / kDay);
    rest -= daySe * kDay;
    hourSe = std::trunc(rest / kHour);
    rest -= hourSe * kHour;
    minuteSe = std::trunc(rest / kMinute);
    rest -= minuteSe * kMinute;
    secondSe = std::trunc(rest / kSecond);
    timeStrSe = "d" + wire::formatInt(static_cast<std::int64_t>(daySe)) + " " +
                wire::formatInt(static_cast<std::int64_t>(hourSe)) + ":" + twoDigits(minuteSe) + ":" +
                twoDigits(secondSe);
    scene::setText(TimeSeason, timeStrSe);
}

}  // namespace dh
