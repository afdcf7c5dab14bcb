// A rule's result when the answer depends on the rule: the new record and the answer text.
#pragma once

#include <string>

#include "server/game/player_record.h"

namespace dh::server {

struct Applied {
    PlayerRecord record;
    std::string answer;
};

}  // namespace dh::server
