#include "engine/assets/sprite.h"

#include <utility>

namespace dh {

namespace {

// A made sprite no one else holds hands its pixels over; a shared one is copied.
std::vector<std::uint8_t> takePixels(SpriteRef made) {
    if (!made) return {};
    if (made.use_count() == 1) return std::move(made->rgba);
    return made->pixels();
}

}  // namespace

SpriteRef repaintable(std::function<SpriteRef()> make) {
    SpriteRef made = make();
    if (!made || made->rgba.empty()) return made;
    SpriteRef sprite = paintedWhenAsked(made->name, made->width, made->height, std::move(make));
    sprite->rgba = takePixels(std::move(made));  // the first painting, kept until the upload
    return sprite;
}

SpriteRef paintedWhenAsked(std::string name, int width, int height, std::function<SpriteRef()> make) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->width = width;
    sprite->height = height;
    sprite->repaint = [make = std::move(make)] { return takePixels(make()); };
    return sprite;
}

}  // namespace dh
