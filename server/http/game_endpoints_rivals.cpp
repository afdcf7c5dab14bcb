// Groups of eight: getRivals, findRivals and the season end that pays by the group's standings.
#include <algorithm>
#include <numeric>

#include "server/game/answers.h"
#include "server/game/generated_driver.h"
#include "server/game/group_rules.h"
#include "server/game/season_end.h"
#include "server/game/season_stamp.h"
#include "server/http/game_endpoints.h"
#include "server/http/request_checks.h"
#include "server/store/game_tx.h"
#include "server/store/ledger.h"
#include "wire/number_text.h"

namespace dh::server {
namespace {

// A generated driver as its group sees it `nowMs`: its board follows its season's clock and stops at the end.
RivalView generatedView(const DriverRow& driver, const GroupRow& group, const SeasonConfig& config, std::int64_t nowMs) {
    // The season comes from the group, not from the clock, so a driver of a past group keeps the
    // board of its own season.
    const Season season = seasonNumbered(config, group.season);
    // Clamping keeps elapsed between 0 and the season's length. With a season from 1000 to 5000, a
    // time of 3000 gives 2000, 9000 gives 4000, and 500 gives 0.
    const std::int64_t elapsed = std::clamp(nowMs, season.startMs, season.endMs) - season.startMs;
    const DriverLook look = generatedLook(driver.seed);
    RivalView view{look.name, look.gender, look.head, look.body, 0, 0, group.season, {}, driver.alias};
    view.board = generatedBoard(driver.seed, group.bracket, elapsed);
    // The int64_t start value makes the sum run in 64 bits; a plain 0 would add up in int.
    view.average1 = stampTotal(group.season, std::accumulate(view.board.begin(), view.board.end(), std::int64_t{0}));
    return view;
}

}  // namespace

std::vector<std::string> GameEndpoints::rivalAliases(GameTx& tx, const PlayerRecord& record) {
    std::vector<std::string> aliases;
    // A player without a group has no rivals, which is an empty list and not an error.
    if (!record.groupId) return aliases;
    for (const auto& [playerId, alias] : tx.seatAliases(*record.groupId)) {
        // Leaves out the player's own seat, so a full group of eight gives seven aliases.
        if (playerId != record.id) aliases.push_back(alias);
    }
    return aliases;
}

std::optional<RivalView> GameEndpoints::viewOfAlias(GameTx& tx, std::string_view alias, std::int64_t nowMs) {
    if (const auto player = tx.playerByAlias(alias)) return rivalViewOf(*player);
    // Looks up the driver itself, not its seat, so an alias still resolves after a player has
    // taken that driver's seat.
    if (const auto driver = tx.driverByAlias(alias)) {
        if (const auto group = tx.group(driver->groupId)) return generatedView(*driver, *group, config_.season, nowMs);
    }
    return std::nullopt;
}

std::vector<RivalView> GameEndpoints::rivalViews(GameTx& tx, const PlayerRecord& record, std::int64_t nowMs) {
    std::vector<RivalView> views;
    for (const std::string& alias : rivalAliases(tx, record)) {
        // An alias that resolves to nobody is dropped, so the list can be shorter than the group;
        // getRivals refuses the whole request instead.
        if (auto view = viewOfAlias(tx, alias, nowMs)) views.push_back(std::move(*view));
    }
    return views;
}

Reply GameEndpoints::getRivals(const Values& v) {
    if (v.size() != 7) return malformed("getRivals takes the 7 rival ids");
    const std::int64_t now = clock_();
    Reply reply;
    db_.transact(TxMode::Read, [&](SqlSession& session) {
        // Declared inside the body so that a repeated run starts with an empty list.
        std::vector<RivalView> views;
        // Only public aliases resolve: a device id is never looked up here.
        for (const AliasHolder& holder : GameTx(session).aliasHolders(v)) {
            if (holder.player) {
                views.push_back(rivalViewOf(*holder.player));
            } else if (holder.driver && holder.group) {
                views.push_back(generatedView(*holder.driver, *holder.group, config_.season, now));
            } else {
                reply = {404, "unknown rival id"};
                return;
            }
        }
        reply = {200, rivalListAnswer(views, /*longForm=*/false, now)};
    });
    return reply;
}

Reply GameEndpoints::findRivals(const Values& v) {
    if (v.size() != 3) return malformed("findRivals takes 3 values");
    // The game's previous total is only checked for form: the server places by its own record.
    if (!wire::parseFloat(v[0])) return malformed("previous total is a float");
    if (!isDeviceId(v[1])) return malformed("not a device id");
    if (!isModeWord(v[2])) return malformed("mode is yes or no");

    const std::int64_t now = clock_();
    return changePlayer(v[1], now, ledger_reason::kGroup, [&](const PlayerRecord& record, GameTx& tx,
                                  const Season& season) -> Outcome<std::pair<PlayerRecord, std::string>> {
        PlayerRecord r = record;
        // A standing of an older season waits for its season end; the game ignores this answer then.
        if (r.seasonPlayer < season.number) return std::pair{r, noRivalsAnswer(now)};
        if (r.groupId) {
            const auto group = tx.group(*r.groupId);
            // A group left over from an older season does not count; the code goes on and replaces
            // it. For a group of this season the request only reads, so asking twice does not take
            // a second seat.
            if (group && group->season == season.number) {
                return std::pair{r, rivalListAnswer(rivalViews(tx, r, now), /*longForm=*/true, now)};
            }
        }
        // Comes after the check for an existing group: once groups are closed, members still see
        // their rivals and only newcomers get none.
        if (groupsClosed(config_.season, season, now)) return std::pair{r, noRivalsAnswer(now)};

        const int bracket = bracketFor(previousSeasonPoints(r, season.number));
        // The last argument is a cut-off time, groupOpenMs before now: with now at 10000 and
        // groupOpenMs at 3000 it is 7000.
        if (const auto open = tx.openGroup(season.number, bracket, now - config_.season.groupOpenMs)) {
            // Take the first seat a generated driver holds; the driver keeps its alias for anyone who still asks.
            for (const SeatRow& seat : tx.seats(open->id)) {
                if (!seat.driverId) continue;
                tx.giveSeatToPlayer(open->id, seat.seat, r.id, r.alias);
                break;
            }
            // Written from the count read above, for instance 3 becomes 4. This holds because the
            // read and the write share one write transaction.
            tx.setRealSeats(open->id, open->realSeats + 1);
            r.groupId = open->id;
        } else {
            const std::int64_t groupId = tx.insertGroup(season.number, bracket, now);
            // The founder takes seat 0 and generated drivers fill the rest, so a new group is
            // complete at once and later players replace drivers one by one.
            tx.insertSeat(groupId, {0, r.id, std::nullopt}, r.alias);
            for (int seat = 1; seat < kGroupSeats; ++seat) {
                const std::string alias = newAlias();
                // Only the seed is stored with the driver; look and board are worked out from it
                // at each read. The alias goes to both driver and seat, which lets it outlive the
                // seat.
                const std::int64_t driver = tx.insertDriver(alias, groupId, random_());
                tx.insertSeat(groupId, {seat, std::nullopt, driver}, alias);
            }
            tx.setRealSeats(groupId, 1);
            r.groupId = groupId;
        }
        // Must follow the group change, since rivalViews finds the seats through r.groupId, and
        // must precede the return, which moves r away.
        std::string answer = rivalListAnswer(rivalViews(tx, r, now), /*longForm=*/true, now);
        return std::pair{std::move(r), std::move(answer)};
    });
}

Reply GameEndpoints::endSeason(const Values& v) {
    if (v.size() != 3) return malformed("endSeason takes 3 values");
    if (!isDeviceId(v[0])) return malformed("not a device id");
    // The game's place is checked for form only: the reward follows the place computed here.
    const auto place = wire::parseInt(v[1]);
    if (!place || *place < 0 || *place > 7) return malformed("place is 0 to 7");
    if (!isModeWord(v[2])) return malformed("mode is yes or no");

    const std::int64_t now = clock_();
    return changePlayer(v[0], now, ledger_reason::kSeasonReward, [&](const PlayerRecord& record, GameTx& tx,
                                  const Season& season) -> Outcome<std::pair<PlayerRecord, std::string>> {
        // Unset means there is no group to rank against, which the rule can tell apart from a
        // group whose list is empty.
        std::optional<std::vector<std::int64_t>> rivalPoints;
        // Only the season just before the current one is ranked: in season 12 a record of season
        // 11 qualifies, one of season 10 does not.
        if (record.groupId && record.seasonPlayer == season.number - 1) {
            const auto group = tx.group(*record.groupId);
            if (group && group->season == record.seasonPlayer) {
                std::vector<std::int64_t> points;
                for (const SeatRow& seat : tx.seats(group->id)) {
                    if (seat.playerId == record.id) continue;
                    if (seat.playerId) {
                        if (const auto member = tx.playerById(*seat.playerId)) {
                            // Asks for the points of the group's season, because the member's
                            // record may have moved on to a newer one.
                            points.push_back(memberPoints(*member, group->season));
                        }
                    } else if (seat.driverId) {
                        if (const auto driver = tx.driver(*seat.driverId)) {
                            // The group's season is over by now, so the clamp in generatedView
                            // yields the driver's final board.
                            const RivalView view = generatedView(*driver, *group, config_.season, now);
                            // Sums the board again instead of using average1, which carries the
                            // season stamp and is not a plain total.
                            points.push_back(std::accumulate(view.board.begin(), view.board.end(), std::int64_t{0}));
                        }
                    }
                }
                rivalPoints = std::move(points);
            }
        }
        Outcome<Applied> outcome = server::endSeason(record, season, rivalPoints, now);
        if (!outcome) return outcome.denied();
        return std::pair{std::move(outcome.value().record), std::move(outcome.value().answer)};
    });
}

}  // namespace dh::server
