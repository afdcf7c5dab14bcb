// A rival's display data. A plain record, like Player.
#pragma once

#include <string>
#include <utility>

namespace dh {

struct userName {
    std::string name;
    std::string gender;
    int head = 0;
    int body = 0;
    int id = 0;

    userName() = default;
    userName(std::string name_, std::string gender_, int head_, int body_, int id_)
        : name(std::move(name_)), gender(std::move(gender_)), head(head_), body(body_), id(id_) {}
};

}  // namespace dh
