// Drives the game from a file of JSON lines, one command per line, as a player would: taps and
// drags go through Input at an element's place on screen (so whatever covers it gets the press),
// typed text goes to the focused field, reads show only what is on screen. Time is the world's
// virtual clock. Blank lines are skipped.
//
//   {"cmd":"advance","seconds":1.5}                       run the clock
//   {"cmd":"tap","name":"Panel/Button"}                   press and release on a UI element or 3D object
//   {"cmd":"press","name":"TouchArea","finger":1}          finger down (on the element, or "at":[x,y]
//   {"cmd":"drag","finger":1,"to":[900,300],"seconds":0.5}   in canvas units); move it over time;
//   {"cmd":"release","finger":1}                           lift it
//   {"cmd":"type","name":"NameField","text":"Ada","submit":true}
//   {"cmd":"read","name":"Panel/Clicks"}                   prints what is known about the object
//   {"cmd":"screenshot","file":"shot.png"}
//   {"cmd":"waitFor","name":"Greeting","text":"Hello, Ada!","limit":5}
//        conditions: "text" (equals), "contains", "active" (true/false), "exists"; limit in seconds
//
// Every command that reports writes one JSON line to the output ("read", "tap" with what was hit);
// a failing command writes {"line":N,"error":"..."} and ends the script.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/math.h"

namespace dh {

class World;
class GameObject;

class AutomationScript {
public:
    // Writes a PNG of the current frame; false with a reason. Unset: screenshots are refused.
    using Screenshot = std::function<bool(const std::string& file, std::string& error)>;

    AutomationScript(World& world, Screenshot screenshot, std::ostream& out);

    // Runs every line. False at the first failing one.
    bool run(std::istream& lines);
    // One command; false with a reason in `error`.
    bool runCommand(const nlohmann::json& command, std::string& error);

private:
    bool tap(const nlohmann::json& c, std::string& error);
    bool press(const nlohmann::json& c, std::string& error);
    bool drag(const nlohmann::json& c, std::string& error);
    bool release(const nlohmann::json& c, std::string& error);
    bool type(const nlohmann::json& c, std::string& error);
    bool read(const nlohmann::json& c, std::string& error);
    bool waitFor(const nlohmann::json& c, std::string& error);
    // Screen pixel (origin bottom-left) where the element is seen: a UI rectangle's centre, or a
    // 3D object's bounds centre through the main camera.
    bool screenPointOf(GameObject& o, Vec2& screen, std::string& error) const;
    bool pointFrom(const nlohmann::json& c, Vec2& screen, std::string& error) const;
    void emit(const nlohmann::json& report);

    World& world_;
    Screenshot screenshot_;
    std::ostream& out_;
    int line_ = 0;
    std::map<int, Vec2> fingers_;  // pressed fingers -> screen position
};

// First object on `path` ("Panel/Button": a root or any object named "Panel", then children by
// name); active objects are preferred over inactive ones of the same name. nullptr if none.
GameObject* findObjectByPath(World& world, const std::string& path);

}  // namespace dh
