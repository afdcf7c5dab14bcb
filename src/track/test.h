// A hook for trying the blood splatter from a button: it makes one where the component stands.
#pragma once

#include "engine/component.h"
#include "engine/world.h"

namespace dh {

class test : public Component {
public:
    Template blood;  // asset

    void buttonTest();
};

}  // namespace dh
