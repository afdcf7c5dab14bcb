/*
 * Turns the JSON text of a track into a TrackFile, or stops at the first problem with one message
 * that names the place. parseTrackFile parses the text, then wraps each JSON object in a Fields
 * reader that checks types and ranges and remembers which keys were asked for. All these readers
 * write to the same error string, so a failure deep in an item or section also silences the
 * readers around it. Defaults must be read before the pieces, because each piece starts as a copy
 * of them. The result is built in a local TrackFile and moved to the caller at the very end.
 */
#include "content/tracks/track_reader.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "services/small_file.h"

namespace dh {
namespace {

using nlohmann::json;

// Stream formatting keeps six significant digits and drops trailing zeros: 8.0 shows as 8 and
// 359.999 in full, but 359.9999 is rounded to 360. It is meant for messages, not for writing
// values back.
std::string number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// A text from the file as a message shows it: quoted, with control and non-ASCII characters escaped,
// so a message stays one line.
std::string shown(const std::string& text) { return json(text).dump(-1, ' ', true, json::error_handler_t::replace); }

// Reads the keys of one JSON object; the first problem is kept and later reads do nothing.
class Fields {
public:
    // Keeps references to the object and the error string, so both must outlive the reader.
    // `where` is put in front of each message and therefore has to bring its own separator, as in
    // "piece 3 (curve): ".
    Fields(const json& object, std::string where, std::string& error)
        : object_(object), where_(std::move(where)), error_(error) {}

    // Tests the shared string, not a flag of this reader: the string must be empty before the
    // first reader is used, and a failure in a nested reader makes this one false too.
    bool ok() const { return error_.empty(); }
    void fail(const std::string& what) {
        if (ok()) error_ = where_ + what;
    }

    // Reads a number into `out`, with both bounds inclusive. If the key is absent or refused,
    // `out` keeps its value, so whatever the caller put there beforehand serves as the default.
    template <class T>
    void num(const char* key, T& out, double lo, double hi, bool required = false) {
        seen_.insert(key);
        if (!ok()) return;
        auto it = object_.find(key);
        if (it == object_.end()) {
            if (required) fail(std::string(key) + " is missing");
            return;
        }
        if (!it->is_number()) return fail(std::string(key) + " must be a number");
        const double v = it->template get<double>();
        // The range is checked on the double, before the cast below, so a value too large for an
        // integer T is refused here instead of being converted.
        if (!std::isfinite(v) || v < lo || v > hi)
            return fail(std::string(key) + " must be from " + number(lo) + " to " + number(hi) + ", not " + number(v));
        // For integer fields 3.0 is accepted as 3, while 3.5 is refused rather than cut down to 3.
        if constexpr (std::is_integral_v<T>) {
            if (v != std::floor(v)) return fail(std::string(key) + " must be a whole number");
        }
        out = static_cast<T>(v);
    }
    void flag(const char* key, bool& out) {
        seen_.insert(key);
        if (!ok()) return;
        auto it = object_.find(key);
        if (it == object_.end()) return;
        if (!it->is_boolean()) return fail(std::string(key) + " must be true or false");
        out = it->get<bool>();
    }
    void text(const char* key, std::string& out) {
        seen_.insert(key);
        if (!ok()) return;
        auto it = object_.find(key);
        if (it == object_.end()) return;
        if (!it->is_string()) return fail(std::string(key) + " must be a text");
        out = it->get<std::string>();
    }
    // Null means either that the key is absent, which is no error, or that it has the wrong type,
    // which is; callers that care tell them apart with ok(). The pointer leads into the parsed
    // document and is valid only as long as that is.
    const json* sub(const char* key, json::value_t type) {
        seen_.insert(key);
        if (!ok()) return nullptr;
        auto it = object_.find(key);
        if (it == object_.end()) return nullptr;
        if (it->type() != type)
            return fail(std::string(key) + (type == json::value_t::array ? " must be a list" : " must be an object")),
                   nullptr;
        return &*it;
    }
    // Marks a key as known without reading it, for one that another reader of the same object has
    // already handled.
    void skip(const char* key) { seen_.insert(key); }
    // Refuses keys nobody asked for (a misspelt key would otherwise be dropped silently).
    void noOthers() {
        // Call this after the last read, since a key not yet asked for counts as unknown. An
        // earlier error takes precedence.
        if (!ok()) return;
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!seen_.count(it.key())) return fail("unknown key " + shown(it.key()));
    }

private:
    const json& object_;
    std::string where_;
    std::string& error_;
    std::set<std::string> seen_;
};

// `s` arrives filled with the values to inherit, and only keys present in the object replace them.
// Used for the defaults object and again for each piece.
void readSection(Fields& f, SectionParams& s) {
    f.num("lanes", s.lanes, 1, 8);
    f.num("laneSpread", s.laneSpread, 0.0, 0.9);
    f.num("typeCurve", s.typeCurve, 0.0, 5.0);
    f.num("rayLength", s.rayLength, 0.0, 100.0);
    f.num("timeMin", s.timeMin, 0, 500);
    f.num("timeMax", s.timeMax, 0, 500);
    f.num("bonusMin", s.bonusMin, -50.0, 50.0);
    f.num("bonusMax", s.bonusMax, -50.0, 50.0);
    f.num("probability", s.probability, 0, 100);
    f.flag("idem", s.idem);
    f.num("timerPower", s.timerPower, 0.0, 600.0);
    f.num("margin", s.margin, 0.0, 60.0);
    f.num("sectionAngle", s.sectionAngle, 5.0, 90.0);
    f.num("sectionLength", s.sectionLength, 10.0, 500.0);
    if (!f.ok()) return;
    // Compares the merged values, not just those in this object: with an inherited timeMax of 20,
    // a piece that gives only timeMin 30 is refused.
    if (s.timeMax < s.timeMin) f.fail("timeMax must not be below timeMin");
    else if (s.bonusMax < s.bonusMin) f.fail("bonusMax must not be below bonusMin");
    else if (s.probability != 100)
        f.fail("probability must be 100: a gate that does not act leaves a car's progress behind and it never finishes");
}

// One list of the items object: every entry an object read by `read`, which names it in errors.
template <class Read>
void readItemList(Fields& items, const char* key, const std::string& where, std::string& error, Read&& read) {
    const json* list = items.sub(key, json::value_t::array);
    if (!list) return;
    // Stops at the first bad entry, because the entry's reader below writes to the same `error`.
    // Entries are numbered from 0 in messages.
    for (std::size_t i = 0; i < list->size() && error.empty(); ++i) {
        const std::string name = where + key + " " + std::to_string(i) + ": ";
        if (!(*list)[i].is_object()) {
            error = name + "must be an object";
            return;
        }
        Fields f((*list)[i], name, error);
        // `read` has to ask for every key an entry may have, as the check that follows refuses the
        // rest. It may store a half-read entry after a failure; parseTrackFile then returns false
        // and drops the whole track.
        read(f, (*list)[i], name);
        f.noOthers();
    }
}

void readItems(const json& object, const std::string& path, TrackItems& out, std::string& error) {
    const std::string where = path + ": items: ";
    Fields items(object, where, error);
    readItemList(items, "pickups", where, error, [&](Fields& f, const json&, const std::string&) {
        PickupRow r;
        // Only a coarse bound on the distance: the pieces have not been read yet, so the road's
        // length is unknown. layoutItems refuses items that lie off the road.
        f.num("s", r.s, 0.0, 1e5, true);
        f.num("count", r.count, 1, 8);
        f.num("spacing", r.spacing, 1.5, 20.0);
        f.num("lateral", r.lateral, -20.0, 20.0);
        out.pickups.push_back(r);
    });
    readItemList(items, "pads", where, error, [&](Fields& f, const json&, const std::string&) {
        PadItem p;
        std::string kind = "normal";
        f.num("s", p.s, 0.0, 1e5, true);
        f.num("lateral", p.lateral, -20.0, 20.0);
        f.text("kind", kind);
        f.num("width", p.width, 1.0, 40.0);
        f.num("length", p.length, 1.0, 20.0);
        if (kind == "turbo") p.kind = PadKind::turbo;
        else if (kind != "normal") f.fail("kind must be normal or turbo, not \"" + kind + "\"");
        out.pads.push_back(p);
    });
    readItemList(items, "ramps", where, error, [&](Fields& f, const json&, const std::string&) {
        RampItem r;
        f.num("s", r.s, 0.0, 1e5, true);
        f.num("lateral", r.lateral, -20.0, 20.0);
        f.num("width", r.width, 2.0, 40.0);
        f.num("length", r.length, 2.0, 30.0);
        f.num("height", r.height, 0.2, 4.0);
        if (f.ok() && r.height > 0.5f * r.length) f.fail("height must be at most half of length");
        out.ramps.push_back(r);
    });
    // A group gets its spawners from an explicit list, from a count spread over from..to, or from
    // both, so neither form is marked as required; the checks at the end sort out the
    // combinations.
    readItemList(items, "zombies", where, error, [&](Fields& f, const json&, const std::string& name) {
        SpawnerGroup g;
        f.num("from", g.from, 0.0, 1e5);
        f.num("to", g.to, 0.0, 1e5);
        f.num("count", g.count, 0, 64);
        if (const json* list = f.sub("spawners", json::value_t::array)) {
            // f.ok() also turns false when `sf` below fails, since both share `error`, so the loop
            // ends at the first bad spawner.
            for (std::size_t i = 0; i < list->size() && f.ok(); ++i) {
                const std::string at = name + "spawners " + std::to_string(i) + ": ";
                if (!(*list)[i].is_object()) {
                    f.fail("spawners " + std::to_string(i) + " must be an object");
                    break;
                }
                Fields sf((*list)[i], at, error);
                SpawnerPlace p;
                sf.num("s", p.s, 0.0, 1e5, true);
                sf.num("lateral", p.lateral, -20.0, 20.0);
                sf.noOthers();
                g.spawners.push_back(p);
            }
        }
        if (const json* list = f.sub("triggers", json::value_t::array)) {
            for (const json& v : *list) {
                // The type test must come first: get<double>() throws on a text or an object, and
                // the try block in parseTrackFile covers only the parsing.
                if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.0) {
                    f.fail("triggers must be a list of distances (s) from 0");
                    break;
                }
                g.triggers.push_back(v.get<float>());
            }
        }
        if (!f.ok()) return;
        // from and to matter only with a count: count 3 with from 50 and to 50 is refused, while
        // listed spawners with count 0 pass whatever from and to hold.
        if (g.spawners.empty() && g.count == 0) f.fail("the group has no spawners (give spawners, or from, to and count)");
        else if (g.count > 0 && g.to <= g.from) f.fail("to must be beyond from");
        else if (g.triggers.empty()) f.fail("the group has no triggers: nothing would ever refresh its spawners");
        out.zombies.push_back(std::move(g));
    });
    items.noOthers();
}

}  // namespace

bool parseTrackFile(const std::string& text, const std::string& path, TrackFile& out, std::string& error) {
    // The readers take a non-empty string as a failure, so a message left from an earlier call
    // would make them skip everything.
    error.clear();
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {  // also a number out of range ("1e999")
        error = path + ": damaged file: " + e.what();
        return false;
    }
    if (!root.is_object()) {
        error = path + ": damaged file: the top level must be an object";
        return false;
    }
    TrackFile t;
    t.path = path;
    Fields top(root, path + ": ", error);
    int format = 0;
    // The range 1 to 1 makes this a version check: any other format is refused. The number itself
    // is not kept.
    top.num("format", format, 1, 1, true);
    top.text("name", t.name);
    top.num("timer", t.timer, 1.0, 3600.0, true);
    top.flag("loop", t.loop);
    top.num("laps", t.laps, 1, 20);
    top.num("roadWidth", t.roadWidth, 10.0, 40.0);
    top.num("wallHeight", t.wallHeight, 0.3, 5.0);
    top.num("wallThickness", t.wallThickness, 0.2, 3.0);
    top.num("bottomDepth", t.bottomDepth, 1.0, 50.0);
    top.num("gridLength", t.gridLength, 18.0, 60.0);
    top.num("runOut", t.runOut, 10.0, 200.0);
    top.num("sky", t.sky, 0, 4);
    // Starts from the name of the default theme, so a file without the key goes through the same
    // lookup as one that names it.
    std::string theme = themeName(SceneryTheme::meadow);
    top.text("theme", theme);
    if (top.ok()) {
        bool known = false;
        for (int i = 0; i < kSceneryThemeCount && !known; ++i)
            if (theme == themeName(static_cast<SceneryTheme>(i))) t.theme = static_cast<SceneryTheme>(i), known = true;
        if (!known) top.fail("theme must be meadow, forest, desert, snow, city or graveyard, not " + shown(theme));
    }
    // No result to test here: a problem in the items lands in `error`, after which the reads on
    // `top` do nothing and the return after noOthers leaves.
    if (const json* items = top.sub("items", json::value_t::object)) readItems(*items, path, t.items, error);
    SectionParams defaults;
    if (const json* d = top.sub("defaults", json::value_t::object)) {
        Fields df(*d, path + ": defaults: ", error);
        readSection(df, defaults);
        df.noOthers();
    }
    // The grid section takes the defaults too, but never their idem flag.
    t.gridSection = defaults;
    t.gridSection.idem = false;
    if (const json* s = top.sub("start", json::value_t::object)) {
        Fields sf(*s, path + ": start: ", error);
        sf.num("x", t.startX, -1e4, 1e4);
        sf.num("y", t.startY, -1e3, 1e3);
        sf.num("z", t.startZ, -1e4, 1e4);
        sf.num("heading", t.startHeading, 0.0, 359.999);
        sf.noOthers();
    }
    const json* pieces = top.sub("pieces", json::value_t::array);
    if (top.ok() && (!pieces || pieces->empty())) top.fail("pieces is missing or empty");
    if (top.ok() && !t.loop && t.laps != 1) top.fail("laps must be 1 on a track that is not a loop");
    top.noOthers();
    // Past this point `pieces` is neither null nor empty, which the loop below relies on.
    if (!top.ok()) return false;

    if (pieces->size() > kMaxTrackPieces) {
        error = path + ": pieces: at most " + std::to_string(kMaxTrackPieces) + " pieces, not " +
                std::to_string(pieces->size());
        return false;
    }
    // Sums one pass over the pieces, without laps, grid or run-out. A curve adds its arc: radius
    // 20 and angle -90 give 20 * 90 * pi / 180, about 31.4. A straight adds its length, with the
    // rise left out.
    double centreLine = 0.0;
    for (std::size_t i = 0; i < pieces->size(); ++i) {
        const json& pj = (*pieces)[i];
        const std::string where = path + ": piece " + std::to_string(i);
        if (!pj.is_object()) {
            error = where + ": must be an object";
            return false;
        }
        TrackPiece p;
        p.section = defaults;
        std::string type;
        // A first reader fetches only the type. The second one, `pf`, can then name it in messages
        // and does the check for unknown keys.
        Fields f(pj, where + ": ", error);
        f.text("type", type);
        if (!f.ok()) return false;
        if (type == "straight") p.type = PieceType::straight;
        else if (type == "curve") p.type = PieceType::curve;
        else if (type == "ramp") p.type = PieceType::ramp;
        else {
            error = where + ": type must be straight, curve or ramp, not " + shown(type);
            return false;
        }
        Fields pf(pj, where + " (" + typeName(p.type) + "): ", error);
        pf.skip("type");
        // Each case asks only for the keys of its own type, so noOthers refuses a radius on a
        // straight, for instance.
        switch (p.type) {
            case PieceType::straight:
                pf.num("length", p.length, 1.0, 2000.0, true);
                pf.num("rise", p.rise, -100.0, 100.0);
                if (pf.ok() && std::fabs(p.rise) > 0.25f * p.length) pf.fail("rise must be at most a quarter of the length");
                break;
            case PieceType::curve:
                pf.num("radius", p.radius, 1.0, 2000.0, true);
                pf.num("angle", p.angle, -360.0, 360.0, true);
                if (pf.ok() && p.angle == 0.0f) pf.fail("angle must not be 0");
                // Keeps the inner wall from reaching the centre of the curve. With a road 14 wide
                // and a wall 1 thick the limit is 7 + 1 = 8, and a radius of exactly 8 is still
                // refused.
                if (pf.ok() && p.radius <= 0.5f * t.roadWidth + t.wallThickness)
                    pf.fail("radius must be more than half the road width plus the wall (" +
                            number(0.5f * t.roadWidth + t.wallThickness) + ")");
                break;
            case PieceType::ramp:
                pf.num("length", p.length, 4.0, 500.0, true);
                pf.num("height", p.height, 0.2, 6.0, true);
                pf.num("rampLength", p.rampLength, 2.0, 100.0, true);
                if (pf.ok() && p.rampLength >= p.length) pf.fail("rampLength must be shorter than the piece");
                if (pf.ok() && p.height > 0.5f * p.rampLength) pf.fail("height must be at most half of rampLength");
                break;
        }
        readSection(pf, p.section);
        pf.noOthers();
        centreLine += p.type == PieceType::curve ? p.radius * std::fabs(p.angle) * std::numbers::pi / 180.0 : p.length;
        // Checked after each piece, so the message names the one that takes the road over the
        // limit.
        if (centreLine > kMaxTrackLength) pf.fail("the road is longer than " + number(kMaxTrackLength) + " m up to here");
        if (!pf.ok()) return false;
        t.pieces.push_back(p);
    }
    // The only write to `out`: after a refusal the caller's track is unchanged.
    out = std::move(t);
    return true;
}

bool readTrackFile(const std::string& path, TrackFile& out, std::string& error) {
    // The size limit goes to the file read itself, so an oversized file is refused before any JSON
    // parsing.
    const SmallFile file = readSmallFile(path, kMaxTrackFileBytes);
    if (!file.ok()) {
        error = file.status == SmallFile::Status::missing ? path + ": cannot be read" : file.error;
        return false;
    }
    return parseTrackFile(file.text, path, out, error);
}

std::string trackFilePath(int track, const std::string& folder) {
    char name[16];
    // Pads to two digits, so track 3 gives 03.json. The number is not checked against a range
    // here.
    std::snprintf(name, sizeof name, "%02d.json", track);
    return (folder.empty() ? std::string(DH_SOURCE_DIR) + "/assets/tracks" : folder) + "/" + name;
}

}  // namespace dh
