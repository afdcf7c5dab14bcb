// Animation controller: boolean parameters keyed by hashed name. It holds no clips; the
// renderer reads the parameters (and how long each has held its value) through
// proceduralPose() and moves the model's parts from them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace dh {

class Animator : public Component {
public:
    // Stable across runs and builds: game classes compute their ids once and keep them.
    static int stringToHash(std::string_view name);

    void setBool(int id, bool value);
    void setBool(std::string_view name, bool value) { setBool(stringToHash(name), value); }
    // False for a parameter never set.
    bool getBool(int id) const;
    bool getBool(std::string_view name) const { return getBool(stringToHash(name)); }

    // Seconds of virtual time since the parameter last changed value; 0 for one never set.
    double secondsSinceChange(int id) const;

private:
    struct Parameter {
        int id;
        bool value;
        double changedAt;  // virtual seconds
    };
    const Parameter* find(int id) const;

    std::vector<Parameter> parameters_;  // few per controller: a linear scan beats a map
};

}  // namespace dh
