/*
 * Turns each load into a closure that enqueue files under a due frame and beginFrame later runs.
 * The catalog is consulted when the closure runs, not when the request is made, so content
 * registered in between is still found.
 */
#include "engine/assets/catalog_asset_loader.h"

#include <algorithm>

namespace dh {

namespace {
// The salt alters the starting value, so repeated requests for one reference can get different
// delays.
std::uint64_t fnv1a(const std::string& s, std::uint64_t salt) {
    std::uint64_t h = 1469598103934665603ull ^ salt;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}
}  // namespace

void CatalogAssetLoader::enqueue(const AssetRef& ref, std::function<void()> complete) {
    // The remainder is 0 to 2, so the delay is never zero: a request made at frame count 10
    // completes at 11, 12 or 13, not inside the caller's own call.
    const std::uint64_t delay = 1 + fnv1a(ref, seq_) % 3;
    pending_.push_back(Pending{world_.clock().frameCount() + delay, seq_++, std::move(complete)});
}

void CatalogAssetLoader::loadSprite(const AssetRef& ref, std::function<void(SpriteRef)> done) {
    enqueue(ref, [this, ref, done = std::move(done)] { done(catalog_.sprite(ref)); });
}

void CatalogAssetLoader::loadModel(const AssetRef& ref, std::function<void(const Template*)> done) {
    enqueue(ref, [this, ref, done = std::move(done)] { done(catalog_.model(ref)); });
}

void CatalogAssetLoader::instantiateAsync(const AssetRef& ref, const Vec3& position, const Quat& rotation,
                                          std::function<void(GameObject*)> done) {
    enqueue(ref, [this, ref, position, rotation, done = std::move(done)] {
        const Template* t = catalog_.model(ref);
        done(t ? world_.instantiate(*t, position, rotation) : nullptr);
    });
}

void CatalogAssetLoader::beginFrame() {
    // frameCount() already counts the frame now running.
    const std::uint64_t frame = world_.clock().frameCount();
    // Due entries leave pending_ before any of them runs, because a completion may request more
    // assets and so grow that vector.
    std::vector<Pending> due;
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [frame](const Pending& p) { return p.dueFrame > frame; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    // Requests due on the same frame complete in the order they were made, which keeps runs
    // repeatable.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.dueFrame != b.dueFrame ? a.dueFrame < b.dueFrame : a.seq < b.seq;
    });
    for (auto& p : due) p.complete();
}

}  // namespace dh
