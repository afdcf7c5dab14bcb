/*
 * Parses one JSON object per line and hands it to a handler chosen by "cmd"; a handler that cannot
 * go on puts a reason in `error`, which run() reports before it stops. Commands aimed at an object
 * resolve its path with findObjectByPath, and those that touch turn the result into a screen
 * pixel, pass it to Input and then step the world so the game reacts before the next line is read.
 * press, drag and release share fingers_, so a finger has to be pressed before it can be dragged
 * or released. emit() stamps each report with the number of the line being run.
 */
#include "app/automation_script.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace dh {

using nlohmann::json;

namespace {

constexpr double kDefaultWaitLimit = 10.0;  // seconds, when a waitFor gives none
constexpr double kMaxSeconds = 24.0 * 3600.0;  // longest advance, drag or wait

// Empty parts are dropped, so "/Panel//Button/" gives the same two parts as "Panel/Button", and a
// path of slashes alone gives none.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// Looks at direct children only. The first active match wins at once; the first inactive one is
// kept as a fallback, and destroyed objects still in the tree are passed over.
GameObject* childNamed(GameObject& o, const std::string& name) {
    GameObject* inactive = nullptr;
    for (Transform* t : o.transform().children()) {
        GameObject& c = t->gameObject();
        if (c.destroyed() || c.name() != name) continue;
        if (c.activeInHierarchy()) return &c;
        if (!inactive) inactive = &c;
    }
    return inactive;
}

// A UiRect alone is not enough: without a Canvas on the object or one of its ancestors,
// screenPointOf treats the object as a 3D one.
bool onUi(GameObject& o) {
    if (!o.getComponent<UiRect>()) return false;
    for (Transform* t = &o.transform(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return true;
    return false;
}

// The order matters for an object with several of these components: an input field's own text
// comes before that of a label. With none of them the result is empty, which only hasText can tell
// from an empty text.
std::string shownText(GameObject& o) {
    if (auto* f = o.getComponent<InputField>()) return f->text;
    if (auto* t = o.getComponent<Text>()) return t->text;
    if (auto* l = o.getComponent<TextLabel>()) return l->text;
    return {};
}

bool hasText(GameObject& o) {
    return o.getComponent<InputField>() || o.getComponent<Text>() || o.getComponent<TextLabel>();
}

// A missing key is a success that leaves `out` alone, so callers set their default in it before
// the call.
bool number(const json& c, const char* key, double& out, std::string& error) {
    if (!c.contains(key)) return true;
    if (!c[key].is_number()) {
        error = std::string("\"") + key + "\" must be a number";
        return false;
    }
    out = c[key].get<double>();
    if (!std::isfinite(out)) {
        error = std::string("\"") + key + "\" must be finite";
        return false;
    }
    return true;
}

// The range is checked even when the key is missing, so a caller's default must lie within it too.
// Both ends are allowed.
bool seconds(const json& c, const char* key, double& out, std::string& error) {
    if (!number(c, key, out, error)) return false;
    if (out < 0.0 || out > kMaxSeconds) {
        error = std::string("\"") + key + "\" must be between 0 and 86400 seconds";
        return false;
    }
    return true;
}

// Unlike number(), a missing key is an error here; an empty string passes.
bool text(const json& c, const char* key, std::string& out, std::string& error) {
    if (!c.contains(key) || !c[key].is_string()) {
        error = std::string("needs \"") + key + "\" (text)";
        return false;
    }
    out = c[key].get<std::string>();
    return true;
}

// Without the key it is finger 0. The range is tested as long long before narrowing to int, so a
// huge number is refused rather than wrapped into 0 to 9; 1.0 is refused too, being a float in
// JSON.
bool finger(const json& c, int& out, std::string& error) {
    out = 0;
    if (!c.contains("finger")) return true;
    if (!c["finger"].is_number_integer() || c["finger"].get<long long>() < 0 || c["finger"].get<long long>() > 9) {
        error = "\"finger\" must be a whole number from 0 to 9";
        return false;
    }
    out = c["finger"].get<int>();
    return true;
}

}  // namespace

// Tries every object bearing the first name as a starting point, at whatever depth it sits. An
// inactive result is held only until an active one turns up: with a hidden "Panel" visited before
// a shown one, "Panel/Button" ends as the shown panel's button. Once an active result is held,
// later objects are skipped.
GameObject* findObjectByPath(World& world, const std::string& path) {
    const auto parts = splitPath(path);
    if (parts.empty()) return nullptr;
    GameObject* best = nullptr;
    world.forEachObject([&](GameObject& o) {
        if (best && best->activeInHierarchy()) return;
        if (o.name() != parts[0]) return;
        GameObject* at = &o;
        // childNamed settles on one child per level and the walk does not turn back: if two active
        // siblings share a name, only the first is searched for the rest of the path.
        for (size_t i = 1; at && i < parts.size(); ++i) at = childNamed(*at, parts[i]);
        if (at && (!best || at->activeInHierarchy())) best = at;
    });
    return best;
}

// The world and the output stream are held by reference and must outlive this object.
AutomationScript::AutomationScript(World& world, Screenshot screenshot, std::ostream& out)
    : world_(world), screenshot_(std::move(screenshot)), out_(out) {}

// Flushed after every report, so whoever reads the output sees it before the next command runs,
// and it survives if that command never returns.
void AutomationScript::emit(const json& report) {
    json r = report;
    r["line"] = line_;
    out_ << r.dump() << '\n';
    out_.flush();
}

bool AutomationScript::run(std::istream& lines) {
    std::string text;
    // Only the line count starts again; fingers still pressed at the end of an earlier run stay in
    // fingers_.
    line_ = 0;
    while (std::getline(lines, text)) {
        ++line_;
        // Blank lines are counted before they are skipped, so reported numbers match the file. The
        // '\r' covers blank lines of files with CRLF endings.
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string error;
        const json command = json::parse(text, nullptr, false);
        if (command.is_discarded() || !command.is_object()) {
            error = "not a JSON object";
        } else {
            runCommand(command, error);
        }
        // Failure is judged by the text in `error`, not by runCommand's return value, so every
        // path that returns false has to fill it or the script goes on.
        if (!error.empty()) {
            emit({{"error", error}});
            return false;
        }
    }
    return true;
}

bool AutomationScript::runCommand(const json& c, std::string& error) {
    std::string cmd;
    if (!text(c, "cmd", cmd, error)) return false;
    if (cmd == "advance") {
        double s = 0.0;
        if (!seconds(c, "seconds", s, error)) return false;
        world_.runFor(s);
        return true;
    }
    if (cmd == "tap") return tap(c, error);
    if (cmd == "press") return press(c, error);
    if (cmd == "drag") return drag(c, error);
    if (cmd == "release") return release(c, error);
    if (cmd == "type") return type(c, error);
    if (cmd == "read") return read(c, error);
    if (cmd == "waitFor") return waitFor(c, error);
    if (cmd == "screenshot") {
        std::string file;
        if (!text(c, "file", file, error)) return false;
        // An empty std::function throws when called, so a script object built without a screenshot
        // callback must stop here.
        if (!screenshot_) {
            error = "no renderer: screenshots need --offscreen";
            return false;
        }
        return screenshot_(file, error);
    }
    error = "unknown command \"" + cmd + "\"";
    return false;
}

// Fails for an object that is not active in the hierarchy. A UI element gives its rectangle's
// centre with no check that it lies on screen; a 3D object is refused when its centre falls
// outside the frame.
bool AutomationScript::screenPointOf(GameObject& o, Vec2& screen, std::string& error) const {
    if (!o.activeInHierarchy()) {
        error = "\"" + o.name() + "\" is not shown";
        return false;
    }
    if (onUi(o)) {
        const CanvasMapping mapping{world_.input().screenSize()};
        screen = mapping.toScreen(o.getComponent<UiRect>()->centre());
        return true;
    }
    const MeshRenderer* r = o.getComponent<MeshRenderer>();
    // A parent without a mesh of its own is aimed at through a renderer found among its children.
    if (!r) r = o.getComponentInChildren<MeshRenderer>();
    const Camera* camera = Camera::main(world_);
    if (!r || !r->mesh || !camera) {
        error = "\"" + o.name() + "\" is neither a UI element nor a visible 3D object";
        return false;
    }
    // The centre is in the mesh's own space, so it goes through the renderer's transform, which
    // may be a child's and not that of `o`.
    const Vec3 centre = (r->mesh->boundsMin + r->mesh->boundsMax) * 0.5f;
    const Vec3 world = Vec3(r->transform().localToWorldMatrix() * Vec4(centre, 1.0f));
    const Vec3 p = camera->worldToScreenPoint(world, world_.input().screenSize());
    const Vec2 size = world_.input().screenSize();
    // A depth of zero or less is not in front of the camera, though x and y might still look
    // valid. The upper edges are exclusive: in a frame 1280 wide, 1279.5 passes and 1280 does not.
    if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x >= size.x || p.y >= size.y) {
        error = "\"" + o.name() + "\" is off screen";
        return false;
    }
    screen = {p.x, p.y};
    return true;
}

// "at" wins when both are given, and "name" is then not looked up.
bool AutomationScript::pointFrom(const json& c, Vec2& screen, std::string& error) const {
    if (c.contains("at")) {
        const json& at = c["at"];
        if (!at.is_array() || at.size() != 2 || !at[0].is_number() || !at[1].is_number()) {
            error = "\"at\" must be [x, y] in canvas units";
            return false;
        }
        const CanvasMapping mapping{world_.input().screenSize()};
        screen = mapping.toScreen({at[0].get<float>(), at[1].get<float>()});
        return true;
    }
    std::string name;
    if (!text(c, "name", name, error)) return false;
    GameObject* o = findObjectByPath(world_, name);
    if (!o) {
        error = "no object \"" + name + "\"";
        return false;
    }
    return screenPointOf(*o, screen, error);
}

bool AutomationScript::tap(const json& c, std::string& error) {
    Vec2 p;
    if (!pointFrom(c, p, error)) return false;
    int f = 0;
    if (!finger(c, f, error)) return false;
    json report{{"tap", c.value("name", std::string())}};
    // Hit-tested before the touch, because the tap itself may close or move what it lands on.
    // Another element covering the target is no failure; the report names it. The key is left out
    // when the world has no UI system.
    if (const UiSystem* ui = world_.system<UiSystem>()) {
        GameObject* hit = ui->hitTest(ui->mapping().toCanvas(p));
        report["hit"] = hit ? json(hit->name()) : json(nullptr);
    }
    // Down and up each get a frame of their own, so the game sees a press and later a release
    // instead of both at once.
    world_.input().touchDown(f, p);
    world_.runFrames(1);
    world_.input().touchUp(f, p);
    world_.runFrames(1);
    emit(report);
    return true;
}

bool AutomationScript::press(const json& c, std::string& error) {
    Vec2 p;
    int f = 0;
    // Everything is checked before fingers_ or Input changes, so a refused press leaves no finger
    // half down.
    if (!finger(c, f, error) || !pointFrom(c, p, error)) return false;
    if (fingers_.count(f)) {
        error = "finger " + std::to_string(f) + " is already down";
        return false;
    }
    fingers_[f] = p;
    world_.input().touchDown(f, p);
    world_.runFrames(1);
    return true;
}

bool AutomationScript::drag(const json& c, std::string& error) {
    int f = 0;
    if (!finger(c, f, error)) return false;
    auto it = fingers_.find(f);
    if (it == fingers_.end()) {
        error = "finger " + std::to_string(f) + " is not down (press first)";
        return false;
    }
    // pointFrom reads its target from "at", so the command is copied with "to" in that place; any
    // "at" or "name" in the command is thereby overruled.
    json at = c;
    if (!c.contains("to")) {
        error = "needs \"to\": [x, y] in canvas units";
        return false;
    }
    at["at"] = c["to"];
    Vec2 to;
    if (!pointFrom(at, to, error)) return false;
    double s = 0.0;
    if (!seconds(c, "seconds", s, error)) return false;
    // One move per frame, landing on the target at the last one.
    const Vec2 from = it->second;
    const double end = world_.now() + s;
    do {
        world_.runFrames(1);
        // With 0.5 s from time 10, `end` is 10.5; at 10.25 t is 1 - 0.25 / 0.5 = 0.5, half the
        // way. The min holds the finger on the target when the last frame passes `end`, and zero
        // seconds jumps there after one frame.
        const double t = s > 0.0 ? std::min(1.0, 1.0 - (end - world_.now()) / s) : 1.0;
        const Vec2 p = from + (to - from) * static_cast<float>(t);
        world_.input().touchMove(f, p);
        // Kept in step with Input, so a later drag starts, and release lifts the finger, where
        // this one ended.
        it->second = p;
        if (t >= 1.0) break;
    } while (true);
    // Each move is made after its frame has run, so the last one needs another frame to reach the
    // game.
    world_.runFrames(1);
    return true;
}

bool AutomationScript::release(const json& c, std::string& error) {
    int f = 0;
    if (!finger(c, f, error)) return false;
    auto it = fingers_.find(f);
    if (it == fingers_.end()) {
        error = "finger " + std::to_string(f) + " is not down";
        return false;
    }
    world_.input().touchUp(f, it->second);
    fingers_.erase(it);
    world_.runFrames(1);
    return true;
}

bool AutomationScript::type(const json& c, std::string& error) {
    std::string typed;
    if (!text(c, "text", typed, error)) return false;
    UiSystem* ui = world_.system<UiSystem>();
    if (!ui) {
        error = "no UI";
        return false;
    }
    // With a name, the field is focused by a real tap, which also writes its own "tap" report.
    // Without one, the text goes to whichever field already has the focus.
    if (c.contains("name")) {
        if (!tap(c, error)) return false;
        std::string name = c["name"].get<std::string>();
        GameObject* o = findObjectByPath(world_, name);
        // The tap may have landed on something in front of the field, so the focus is compared
        // with the object meant before any text is typed.
        if (!ui->focusedField() || !o || &ui->focusedField()->gameObject() != o) {
            error = "\"" + name + "\" did not take the focus";
            return false;
        }
    }
    if (!ui->focusedField()) {
        error = "no input field has the focus";
        return false;
    }
    ui->typeText(typed);
    if (c.value("submit", false)) ui->submit();
    world_.runFrames(1);
    return true;
}

// A missing object is a valid answer, reported as "exists": false, and does not end the script.
bool AutomationScript::read(const json& c, std::string& error) {
    std::string name;
    if (!text(c, "name", name, error)) return false;
    GameObject* o = findObjectByPath(world_, name);
    json report{{"read", name}, {"exists", o != nullptr}};
    if (o) {
        report["active"] = o->activeInHierarchy();
        if (hasText(*o)) report["text"] = shownText(*o);
        const Vec3 p = o->transform().position(), e = o->transform().eulerAngles(), s = o->transform().localScale();
        report["position"] = {p.x, p.y, p.z};
        report["rotation"] = {e.x, e.y, e.z};
        report["scale"] = {s.x, s.y, s.z};
    }
    emit(report);
    return true;
}

// Exactly one condition is used: the first present in the order "text", "contains", "active",
// "exists". The object may be missing at the start, so each test has to cope with a null pointer.
bool AutomationScript::waitFor(const json& c, std::string& error) {
    std::string name;
    if (!text(c, "name", name, error)) return false;
    double limit = kDefaultWaitLimit;
    if (!seconds(c, "limit", limit, error)) return false;
    std::function<bool(GameObject*)> test;
    if (c.contains("text")) {
        std::string want;
        if (!text(c, "text", want, error)) return false;
        test = [want](GameObject* o) { return o && o->activeInHierarchy() && shownText(*o) == want; };
    } else if (c.contains("contains")) {
        std::string want;
        if (!text(c, "contains", want, error)) return false;
        test = [want](GameObject* o) {
            return o && o->activeInHierarchy() && shownText(*o).find(want) != std::string::npos;
        };
    } else if (c.contains("active")) {
        if (!c["active"].is_boolean()) {
            error = "\"active\" must be true or false";
            return false;
        }
        const bool want = c["active"].get<bool>();
        // A missing object counts as inactive, so "active": false is also met once the object is
        // gone.
        test = [want](GameObject* o) { return (o && o->activeInHierarchy()) == want; };
    } else if (c.contains("exists")) {
        if (!c["exists"].is_boolean()) {
            error = "\"exists\" must be true or false";
            return false;
        }
        const bool want = c["exists"].get<bool>();
        test = [want](GameObject* o) { return (o != nullptr) == want; };
    } else {
        error = "waitFor needs one of \"text\", \"contains\", \"active\", \"exists\"";
        return false;
    }
    const double started = world_.now();
    // The path is resolved again at each test and no pointer is kept between frames, so an object
    // created, replaced or destroyed during the wait is handled.
    if (!world_.runUntil([&] { return test(findObjectByPath(world_, name)); }, limit)) {
        std::ostringstream why;
        why << "waitFor \"" << name << "\" timed out after " << limit << " s";
        error = why.str();
        return false;
    }
    emit({{"waited", name}, {"seconds", world_.now() - started}});
    return true;
}

}  // namespace dh
