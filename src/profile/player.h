// A player's stored data in wire form (list fields as comma-separated decimal text). A plain record:
// nothing in the game builds one, the layout is kept for tools that read players.
#pragma once

#include <string>
#include <utility>

namespace dh {

struct Player {
    float average1 = 0.0f;
    float average2 = 0.0f;
    std::string name;
    std::string user;
    std::string gender;
    int head = 0;
    int body = 0;
    int boxes1 = 0;
    int boxes2 = 0;
    int bags = 0;
    std::string cars;
    std::string fragments;
    std::string heads;
    std::string bodies;
    int season = 0;
    std::string board;
    std::string rivals;
    int money = 0;

    Player() = default;
    Player(float average1_, float average2_, std::string name_, std::string user_, std::string gender_, int head_,
           int body_, int boxes1_, int boxes2_, int bags_, std::string cars_, std::string fragments_,
           std::string heads_, std::string bodies_, int season_, std::string board_, std::string rivals_, int money_)
        : average1(average1_), average2(average2_), name(std::move(name_)), user(std::move(user_)),
          gender(std::move(gender_)), head(head_), body(body_), boxes1(boxes1_), boxes2(boxes2_), bags(bags_),
          cars(std::move(cars_)), fragments(std::move(fragments_)), heads(std::move(heads_)),
          bodies(std::move(bodies_)), season(season_), board(std::move(board_)), rivals(std::move(rivals_)),
          money(money_) {}
};

}  // namespace dh
