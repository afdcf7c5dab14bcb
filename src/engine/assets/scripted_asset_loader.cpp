/*
 * Records each request and stores its completion at the same index of a second vector; nothing is
 * answered until complete or completeAll is called. Entries are marked finished but not removed,
 * so the two vectors stay in step and an index remains valid for the loader's lifetime.
 */
#include "engine/assets/scripted_asset_loader.h"

#include <algorithm>
#include <memory>

namespace dh {

void ScriptedAssetLoader::loadSprite(const AssetRef& ref, std::function<void(SpriteRef)> done) {
    requests_.push_back(Request{Kind::Sprite, ref});
    completions_.push_back([this, ref, done = std::move(done)](bool fail) {
        if (fail) return done(nullptr);
        SpriteRef s = catalog_ ? catalog_->sprite(ref) : nullptr;
        // A blank stands in only when there is no catalog; a reference unknown to a catalog still
        // gives nullptr.
        if (!s && !catalog_) {
            auto blank = std::make_shared<Sprite>();
            blank->name = ref;
            s = blank;
        }
        done(s);
    });
}

void ScriptedAssetLoader::loadModel(const AssetRef& ref, std::function<void(const Template*)> done) {
    requests_.push_back(Request{Kind::Model, ref});
    completions_.push_back([this, ref, done = std::move(done)](bool fail) {
        if (fail) return done(nullptr);
        if (catalog_) return done(catalog_->model(ref));
        // Kept in a member because done receives a pointer, which must outlive this call; each
        // blank model completion replaces it.
        blank_ = [ref](World& w) { return w.createObject(ref); };
        done(&blank_);
    });
}

void ScriptedAssetLoader::instantiateAsync(const AssetRef& ref, const Vec3& position, const Quat& rotation,
                                           std::function<void(GameObject*)> done) {
    requests_.push_back(Request{Kind::Instance, ref, position, rotation});
    completions_.push_back([this, ref, position, rotation, done = std::move(done)](bool fail) {
        if (fail) return done(nullptr);
        const Template* t = catalog_ ? catalog_->model(ref) : nullptr;
        if (t) return done(world_.instantiate(*t, position, rotation));
        if (catalog_) return done(nullptr);
        GameObject* o = world_.createObject(ref);
        o->transform().setPosition(position);
        o->transform().setRotation(rotation);
        done(o);
    });
}

std::vector<int> ScriptedAssetLoader::open() const {
    std::vector<int> out;
    for (size_t i = 0; i < requests_.size(); ++i)
        if (!requests_[i].finished) out.push_back(static_cast<int>(i));
    return out;
}

void ScriptedAssetLoader::complete(int index, bool fail) {
    // at() throws std::out_of_range for a bad index; a negative one becomes huge in the cast and
    // throws too.
    auto& r = requests_.at(static_cast<size_t>(index));
    if (r.finished) return;
    // Marked before the callback runs, so a callback that completes this index again returns at
    // the check above.
    r.finished = true;
    // Called through a copy, since a growing vector would destroy the function while it runs. For
    // the same reason r is not touched after the call.
    auto fn = completions_.at(static_cast<size_t>(index));  // completions may add requests
    fn(fail);
}

void ScriptedAssetLoader::completeAll(bool reverseOrder) {
    // Works on a snapshot, so requests added by the completions stay open for a later call. With 0
    // and 2 open, reverse order runs 2, then 0.
    auto ids = open();
    if (reverseOrder) std::reverse(ids.begin(), ids.end());
    for (int i : ids) complete(i);
}

}  // namespace dh
