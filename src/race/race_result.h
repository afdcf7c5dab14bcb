// What a saved race earns, worked out from the game server's answer to saveRace: the time shown,
// the place score, the total, the coin reward, the stars and the new difficulty. Pure functions;
// adminRace::evaluateResult applies the result to the profile and the score page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dh {

// The race result record: "time ms/time score/box", e.g. "95000/1234.5/false".
struct RaceAnswer {
    double timeMs = 0.0;
    double timeScore = 0.0;
    bool box = false;
};

// Nullopt when a field is missing or does not parse, the time is negative, or the time score does
// not fit an int32 once its fraction is dropped: such an answer counts as no answer.
std::optional<RaceAnswer> parseRaceAnswer(std::string_view text);

struct RaceResult {
    std::string timeText;       // "m:s" without leading zeros (3:7), or "late" past 60 minutes
    std::string timeScoreText;  // the time score without its fraction, "0" when late
    int timeScore = 0;          // added to the total even when late
    int placeScore = 0;
    int total = 0;
    int reward = 0;             // total / 10, single precision, halves to even
    int stars = 0;              // 0..5: one per full 1000 of the total
    float dificulty = 0.0f;     // the profile's difficulty after this place
    bool box = false;
};

// position: the player's place 1..8; score: race points; dificulty: the profile's, before.
RaceResult evaluateRace(const RaceAnswer& answer, int position, int score, float dificulty);

int placeScoreOf(int position);  // 1 -> 2000, 2 -> 1000, 3 -> 500, else 0
int rewardOf(int total);
int starsOf(int total);
float dificultyAfter(int position, float dificulty);  // +0.5 up to 2 for a win, -0.5 down to -1 from 4th

}  // namespace dh
