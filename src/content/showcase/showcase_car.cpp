#include "content/showcase/showcase_car.h"

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/tween_system.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace dh {

void ShowcaseCar::update() {
    Input& input = world().input();
    const UiSystem* ui = world().system<UiSystem>();
    float turn = 0.0f;
    for (const Touch& t : input.touches()) {
        if (t.phase == TouchPhase::Began) {
            // Where the press began decides: on a button it is a press, elsewhere a drag.
            const Vec2 start = t.position - t.deltaPosition;
            dragging_[t.fingerId] = !ui || !ui->hitTest(ui->mapping().toCanvas(start));
        }
        auto it = dragging_.find(t.fingerId);
        if (it != dragging_.end() && it->second) turn += t.deltaPosition.x;
        if (t.phase == TouchPhase::Ended) dragging_.erase(t.fingerId);
    }
    if (turn != 0.0f) {
        const float degrees = turn / input.screenSize().x * degreesPerScreenWidth;
        // Dragging right turns the car's nose to the right (clockwise seen from above).
        transform().rotateLocal({0.0f, degrees, 0.0f});
    }
}

void ShowcaseCar::onTap() {
    ++hops_;
    GameObject* body = &gameObject();
    const float y = transform().localPosition().y;
    TweenSystem& tweens = world().tweens();
    tweens.moveLocalY(body, y + 0.8f, 0.15).ease(Ease::OutQuad).onComplete([&tweens, body, y] {
        tweens.moveLocalY(body, y, 0.2).ease(Ease::InOutQuad);
    });
    if (auto* source = gameObject().getComponent<AudioSource>(); source && hopSound)
        source->playOneShot(hopSound, 1.0f);
}

}  // namespace dh
