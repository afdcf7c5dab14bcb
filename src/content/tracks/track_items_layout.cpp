// Poses of the track objects and the check that each lies on the road.
#include <cmath>
#include <sstream>

#include "content/tracks/track_layout.h"

namespace dh {
namespace {

constexpr float kEdge = 0.5f;          // objects keep this far inside the walls
constexpr float kLandingFactor = 8.0f; // a ramp's end marker: this many lip heights past the lip
// Lower limit for the landing distance; it takes over for lips below 0.75, where eight lip heights
// would be less than 6.
constexpr float kLandingMin = 6.0f;
constexpr const char* kUnderDeck = "keep zombies out from under a bridge (they would walk among the piers)";

// Formats a number for messages with four significant digits, so 12.3456 reads 12.35.
std::string num(double v) {
    std::ostringstream s;
    s.precision(4);
    s << v;
    return s.str();
}

// Checks places against one layout and turns them into poses. It only borrows the layout and the
// error string, so both must outlive it. A failed check writes the message and returns false, and
// the caller is expected to stop there, because a later failure would overwrite it.
class Placer {
public:
    Placer(TrackLayout& t, std::string& error) : t_(t), error_(error) {}

    // A pose at (s, lateral) for an object `halfWidth` across and `ahead` long; false when it
    // leaves the road.
    bool place(const std::string& what, float s, float lateral, float halfWidth, float ahead, TrackPoint& out) {
        // On a road 16 wide this is 7.5, so a ramp 6 wide may sit at most 4.5 to either side. An
        // object wider than the road is reported with 0 rather than a negative limit.
        const float room = 0.5f * t_.roadWidth - kEdge;
        if (std::fabs(lateral) + halfWidth > room) {
            error_ = t_.path + ": items: " + what + ": lateral " + num(lateral) + " puts it outside the road (at most " +
                     num(std::max(0.0f, room - halfWidth)) + " either side)";
            return false;
        }
        // What ahead means depends on the pose: pads pass half their length because they are
        // placed by their middle, ramps pass all of it because they are placed by their foot.
        if (s + ahead > t_.length) {
            error_ = t_.path + ": items: " + what + ": s " + num(s) + " is beyond the end of the road (" +
                     (t_.loop ? "the lap is " : "the finish is at ") + num(t_.length) + ")";
            return false;
        }
        out = poseAt(t_, s, lateral);
        return true;
    }

    // Zombies would walk about under the deck, and a kicker would throw a car into it.
    bool openAbove(const std::string& what, const TrackPoint& at, const char* why) {
        // The -1 must never reach the index below: this relies on headroomAt setting the deck
        // whenever it reports less than kOpenSky.
        int deck = -1;
        if (headroomAt(t_, at.position, &deck) >= kOpenSky) return true;
        const BridgeSpan& b = t_.bridges[static_cast<std::size_t>(deck)];
        error_ = t_.path + ": items: " + what + ": it stands under the bridge of piece " + std::to_string(b.piece) +
                 ": " + why;
        return false;
    }

    // Adds the begin and end markers of one ramp, in that order. A foot at 50 with length 6 and
    // height 1 gives markers at 49 and 64. On a loop the end wraps round, so 404 on a lap of 400
    // becomes 4; otherwise it is held at the finish. The begin marker is held at 0.
    void rampMarkers(float foot, float length, float height) {
        const float end = foot + length + std::max(kLandingMin, kLandingFactor * height);
        t_.items.rampMarkers.push_back({poseAt(t_, std::max(0.0f, foot - 1.0f)), true});
        t_.items.rampMarkers.push_back({poseAt(t_, t_.loop ? std::fmod(end, t_.length) : std::min(end, t_.length)), false});
    }

private:
    TrackLayout& t_;
    std::string& error_;
};

}  // namespace

// Needs the road itself to be laid out already: length, width, bridges and the track's own ramps
// are read here. Old items are dropped first, and after a failure t.items holds only what was
// placed before it, so a false result means the layout must not be used.
bool layoutItems(const TrackItems& items, TrackLayout& t, std::string& error) {
    t.items = {};
    Placer placer(t, error);
    ItemsLayout& out = t.items;
    for (std::size_t i = 0; i < items.pickups.size(); ++i) {
        const PickupRow& r = items.pickups[i];
        // Half the row's width, which centres the row on its lateral. Three pickups 4 apart around
        // 0 give -4, 0 and 4; a single one gives a span of 0 and stays on the lateral itself.
        const float span = 0.5f * r.spacing * static_cast<float>(r.count - 1);
        for (int k = 0; k < r.count; ++k) {
            TrackPoint p;
            const float lateral = r.lateral - span + r.spacing * static_cast<float>(k);
            if (!placer.place("pickups " + std::to_string(i), r.s, lateral, 0.6f, 0.0f, p)) return false;
            out.pickups.push_back(p);
        }
    }
    for (std::size_t i = 0; i < items.pads.size(); ++i) {
        const PadItem& d = items.pads[i];
        ItemsLayout::Pad pad{{}, d.kind == PadKind::turbo, d.width, d.length};
        if (!placer.place("pads " + std::to_string(i), d.s, d.lateral, 0.5f * d.width, 0.5f * d.length, pad.pose))
            return false;
        out.pads.push_back(pad);
    }
    for (std::size_t i = 0; i < items.ramps.size(); ++i) {
        const RampItem& r = items.ramps[i];
        ItemsLayout::Kicker k{{}, r.width, r.length, r.height};
        if (!placer.place("ramps " + std::to_string(i), r.s, r.lateral, 0.5f * r.width, r.length, k.foot)) return false;
        // Walks the path of the jump in steps of one metre, from the foot to the end marker's
        // distance, so a bridge over the landing is refused as well as one over the slope.
        for (float s = r.s; s <= r.s + r.length + std::max(kLandingMin, kLandingFactor * r.height); s += 1.0f)
            if (!placer.openAbove("ramps " + std::to_string(i), poseAt(t, s, r.lateral), "a car jumping off it would hit the deck"))
                return false;
        out.kickers.push_back(k);
        placer.rampMarkers(r.s, r.length, r.height);
    }
    // Ramp pieces of the track get markers but no kicker, since their wedges are already part of
    // the track's ramp mesh.
    for (const RampLayout& r : t.ramps) placer.rampMarkers(r.s, r.length, r.height);
    for (std::size_t i = 0; i < items.zombies.size(); ++i) {
        const SpawnerGroup& g = items.zombies[i];
        const std::string name = "zombies " + std::to_string(i);
        ItemsLayout::Group group;
        for (std::size_t k = 0; k < g.spawners.size(); ++k) {
            TrackPoint p;
            // The order matters: place fills p, and openAbove reads it only when place has
            // succeeded.
            if (!placer.place(name + " spawners " + std::to_string(k), g.spawners[k].s, g.spawners[k].lateral, 1.0f,
                              0.0f, p) ||
                !placer.openAbove(name + " spawners " + std::to_string(k), p, kUnderDeck))
                return false;
            group.spawners.push_back(p);
        }
        // Spread: alternately right, left and middle of the road, a third of the half width out.
        const float side = 0.3f * t.roadWidth;
        const float offsets[3] = {side, -side, 0.0f};
        for (int k = 0; k < g.count; ++k) {
            // A single spawner stands at from, which also avoids dividing by zero. Four spawners
            // from 100 to 160 stand at 100, 120, 140 and 160, on the right, left, middle and
            // right.
            const float s = g.count == 1 ? g.from : g.from + (g.to - g.from) * static_cast<float>(k) / static_cast<float>(g.count - 1);
            TrackPoint p;
            if (!placer.place(name, s, offsets[k % 3], 1.0f, 0.0f, p) ||
                !placer.openAbove(name + " (s " + num(s) + ")", p, kUnderDeck))
                return false;
            group.spawners.push_back(p);
        }
        for (float s : g.triggers) {
            TrackPoint p;
            // A trigger sits on the centre line and its builder gives it the full road width, so
            // it passes no half width and only its distance matters.
            if (!placer.place(name + " triggers", s, 0.0f, 0.0f, 0.0f, p)) return false;
            group.triggers.push_back(p);
        }
        // A group without spawners or triggers is kept too, so group numbers match the track file.
        out.groups.push_back(std::move(group));
    }
    return true;
}

}  // namespace dh
