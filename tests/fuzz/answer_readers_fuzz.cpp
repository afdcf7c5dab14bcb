// The game's readers of the server's answers, on any text: every record layout read field by field
// as the profile reads it, the race result and what it earns, and season-stamped totals.
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "profile/answer_fields.h"
#include "profile/season_total.h"
#include "race/race_result.h"

using namespace dh;

namespace {

enum Kind { text, integer, itemIndex, real, intList };  // itemIndex: a head or body number, 0..29

// Reads the fields in order and stops at the first that fails, as the profile's readers do.
bool readRecord(std::string_view record, std::initializer_list<Kind> layout) {
    AnswerFields f(record, '/');
    std::string s;
    int i = 0;
    float x = 0.0f;
    std::vector<int> list;
    for (const Kind k : layout) {
        // Values land in locals that the next field of the same kind overwrites; what counts is
        // whether the read succeeded.
        const bool read = k == text        ? f.text(s)
                          : k == integer   ? f.integer(i)
                          : k == itemIndex ? f.integerIn(i, 0, 29)
                          : k == real      ? f.real(x)
                                           : f.intList(list);
        if (read && k == itemIndex) FUZZ_CHECK(i >= 0 && i <= 29);
        if (!read) {
            // A failed read has to show in ok() as well, so a caller may read several fields and
            // ask once at the end.
            FUZZ_CHECK(!f.ok());
            return false;
        }
    }
    return true;
}

void seasonTotals(float value, int season) {
    for (const bool clamped : {false, true}) {
        const int points = seasonPoints(value, season, clamped);
        // value != value holds for NaN alone, which is let off the check. Unclamped points may be
        // negative, so there the call just has to return.
        if (clamped) FUZZ_CHECK(points >= 0 || value != value);
    }
}

}  // namespace

// The same bytes go to each reader in turn. The results of readRecord are mostly dropped, since
// refusing a record is a proper outcome; the checks inside it are what matters.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);

    readRecord(answer, {integer, integer, real, intList, real});  // season
    readRecord(answer, {text, real, real, integer, intList, intList, integer, integer, integer, intList, intList,
                        text, integer, intList, integer, text, integer, text, integer});  // player
    AnswerFields parts(answer, '|');
    std::string_view part;
    // At most eight parts are tried, which bounds the work on an input full of separators.
    for (int i = 0; i < 8 && parts.raw(part); ++i) {
        readRecord(part, {text, text, itemIndex, itemIndex, real, real, integer, intList, text});  // rival
        readRecord(part, {text, text, itemIndex, itemIndex});                                      // driver
        if (readRecord(part, {text, real, text, itemIndex, itemIndex})) {                           // top
            // Reads the part afresh, because readRecord keeps no values. The first two fields read
            // here as they just did there, so their results need no test.
            AnswerFields top(part, '/');
            std::string name;
            float total = 0.0f;
            top.text(name);
            top.real(total);
            for (const int season : {0, 1, 3, 16, INT_MAX}) seasonTotals(total, season);
        }
    }

    if (const auto race = parseRaceAnswer(answer)) {
        FUZZ_CHECK(race->timeMs >= 0.0);
        int score = 0;
        // Takes the score from the raw bytes of the answer, so it can be negative or huge. memcpy
        // is used because data need not be aligned for an int.
        if (size >= 4) std::memcpy(&score, data, sizeof score);
        for (const int position : {1, 2, 3, 4, 8}) {
            const RaceResult r = evaluateRace(*race, position, score, 0.0f);
            FUZZ_CHECK(r.stars >= 0 && r.stars <= 5);
            FUZZ_CHECK(r.dificulty >= -1.0f && r.dificulty <= 2.0f);
            FUZZ_CHECK(!r.timeText.empty() && !r.timeScoreText.empty());
        }
    }
    std::vector<int> board;
    if (size >= 4) {
        int season = 0;
        // The season shares its bytes with the start of the list: an answer that begins "1,2,"
        // gives season 741485617 on a little-endian machine.
        std::memcpy(&season, data, sizeof season);
        AnswerFields listField(answer, '/');
        // The total is stamped and read back under the same season.
        if (listField.intList(board)) seasonTotals(stampSeasonTotal(season, board), season);
    }
    return 0;
}
