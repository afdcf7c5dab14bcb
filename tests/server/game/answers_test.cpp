// The player's answer byte for byte: the nineteen fields in their order, lists, no rivals, a new player.
#include <gtest/gtest.h>

#include "server/game/answers.h"

namespace dh::server {
namespace {

PlayerRecord someRecord() {
    PlayerRecord r;
    r.name = "Ana";
    r.gender = "f";
    r.head = 2;
    r.body = 1;
    r.heads = {1, 0};
    r.bodies = {1};
    r.money = 1234;
    r.boxes1 = 3;
    r.boxes2 = 0;
    r.bags = 5;
    r.cars = {2, 0, 1};
    r.fragments = {7};
    r.seasonPlayer = 3;
    r.board = {100, 250};
    r.prevSeason = 2;
    r.prevPoints = 1500000;
    r.rate = 1;
    return r;
}

TEST(PlayerAnswer, FieldsInOrder) {
    PlayerRecord bare;
    bare.gender = "m";
    bare.seasonPlayer = 7;
    bare.money = 2147483647;
    const struct {
        PlayerRecord record;
        bool created;
        std::vector<std::string> rivals;
        std::string expected;
    } cases[] = {
        {someRecord(), false, {"ab12", "cd34"}, "old/3.00035/3.5/5/100,250/1/1/3/0/2,0,1/7/f/2/1,0/1234/Ana/1/ab12,cd34/3"},
        {someRecord(), true, {"ab12"}, "new/3.00035/3.5/5/100,250/1/1/3/0/2,0,1/7/f/2/1,0/1234/Ana/1/ab12/3"},
        // Empty lists and name stay empty fields; no rivals is "na".
        {bare, true, {}, "new/7/0/0///0/0/0///m/0//2147483647//0/na/7"},
    };
    for (const auto& c : cases) EXPECT_EQ(playerAnswer(c.record, c.created, c.rivals), c.expected);
}

}  // namespace
}  // namespace dh::server
