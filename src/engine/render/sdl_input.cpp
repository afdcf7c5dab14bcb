/*
 * Translates one SDL event at a time into calls on the world's Input and UI. Positions from mouse
 * and touch arrive in different units and are both converted to the pixel space that
 * syncScreenSize() reports, so the two must stay in step. A touch keeps its small id in fingers_
 * from press to release. Program-level keys only raise flags in the caller's Requests; nothing
 * here clears them.
 */
#include "engine/render/sdl_input.h"

#include "engine/input.h"
#include "engine/render/display.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

#include <optional>

namespace dh {
namespace {

// Matches the key's symbol rather than its position, so A and D follow the keyboard layout. An
// empty result means the game does not use the key.
std::optional<Key> gameKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_a: return Key::A;
        case SDLK_d: return Key::D;
        case SDLK_ESCAPE: return Key::Escape;
        default: return std::nullopt;
    }
}

}  // namespace

// Keeps references to both, so the world and the display must outlive this object. The size is set
// here so that Input has it before the first event.
SdlInput::SdlInput(World& world, const Display& display) : world_(world), display_(display) { syncScreenSize(); }

void SdlInput::syncScreenSize() { world_.input().setScreenSize(display_.width(), display_.height()); }

// In an 800x600 window with 1600x1200 drawable pixels, (100, 50) becomes (200, 1100). The window's
// size must not be zero.
Vec2 SdlInput::fromWindow(int x, int y) const {
    // Window coordinates (top-left origin) to drawable pixels (bottom-left origin).
    const float sx = static_cast<float>(display_.width()) / static_cast<float>(display_.windowWidth());
    const float sy = static_cast<float>(display_.height()) / static_cast<float>(display_.windowHeight());
    return {static_cast<float>(x) * sx, static_cast<float>(display_.windowHeight() - y) * sy};
}

// SDL gives touches as fractions of the window from its top-left corner, so (0.25, 0.25) on
// 1600x1200 pixels becomes (400, 900).
Vec2 SdlInput::fromTouch(float x, float y) const {
    return {x * static_cast<float>(display_.width()), (1.0f - y) * static_cast<float>(display_.height())};
}

int SdlInput::fingerFor(SDL_FingerID id, bool create) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    // An unknown finger gets -2, because -1 already stands for the mouse.
    if (!create) return -2;
    int free = 0;
    // Finds the lowest unused id: with 0 and 2 held, 0 is taken and 1 is chosen. The break leaves
    // before the loop's increment, so the free id is kept.
    for (bool taken = true; taken; ++free) {
        taken = false;
        for (const auto& [sdl, mine] : fingers_)
            if (mine == free) taken = true;
        if (!taken) break;
    }
    fingers_[id] = free;
    return free;
}

void SdlInput::handle(const SDL_Event& e, Requests& requests) {
    Input& in = world_.input();
    // May be null in a world without a UI; typed text, Backspace and Enter are then dropped.
    UiSystem* ui = world_.system<UiSystem>();
    switch (e.type) {
        case SDL_QUIT:
            requests.quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                syncScreenSize();
            break;
        case SDL_MOUSEMOTION:
            // SDL also reports touches as made-up mouse events. Skipping those here and for the
            // buttons keeps one touch from arriving both as a finger and as the mouse.
            if (e.motion.which != SDL_TOUCH_MOUSEID) in.mouseMove(fromWindow(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                in.mouseDown(fromWindow(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                in.mouseUp(fromWindow(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
            in.touchDown(fingerFor(e.tfinger.fingerId, true), fromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            // Movement of a finger whose press was not seen is ignored.
            if (int f = fingerFor(e.tfinger.fingerId, false); f >= 0)
                in.touchMove(f, fromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (int f = fingerFor(e.tfinger.fingerId, false); f >= 0) {
                in.touchUp(f, fromTouch(e.tfinger.x, e.tfinger.y));
                // Erased only after the release is passed on; the small id is then free for the
                // next press.
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        case SDL_TEXTINPUT:
            if (ui) ui->typeText(e.text.text);
            break;
        case SDL_KEYUP:
            if (auto key = gameKey(e.key.keysym.sym)) in.keyUp(*key);
            break;
        case SDL_KEYDOWN:
            // Key repeats are passed on as well, so a held key calls keyDown again and a held
            // Backspace goes on deleting.
            if (auto key = gameKey(e.key.keysym.sym)) in.keyDown(*key);
            switch (e.key.keysym.sym) {
                case SDLK_BACKSPACE:
                    if (ui) ui->backspace();
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    if (ui) ui->submit();
                    break;
                case SDLK_F1:
                case SDLK_BACKQUOTE:
                    // Repeats are ignored for toggles, or holding the key would flip the overlay
                    // back and forth.
                    if (!e.key.repeat) requests.toggleOverlay = true;
                    break;
                case SDLK_F11:
                    if (!e.key.repeat) requests.toggleFullscreen = true;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

}  // namespace dh
