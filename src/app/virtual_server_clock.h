// The in-process server's clock for runs faster than wall time (offscreen, headless): wall time
// at start plus the game's virtual time and the time it was held paused, so the server measures a
// race as a real one would be measured (the race takes its pauses off, adminRace::Save).
// The server reads it on its own threads; the world writes it at each frame start.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "engine/engine_system.h"
#include "engine/world.h"

namespace dh {

class VirtualServerClock : public EngineSystem {
public:
    using Shared = std::shared_ptr<std::atomic<std::int64_t>>;

    // Milliseconds since the epoch, as the server wants them; starts at wall time now.
    static Shared make() {
        const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        return std::make_shared<std::atomic<std::int64_t>>(wall.count());
    }

    VirtualServerClock(World& world, Shared ms) : world_(world), ms_(std::move(ms)), base_(ms_->load()) {}

    // Held time (a pause) passes for the server as wall time would.
    void beginFrame() override {
        *ms_ = base_ + static_cast<std::int64_t>((world_.now() + world_.heldSeconds()) * 1000.0);
    }
    void heldFrame() override { beginFrame(); }

private:
    World& world_;
    Shared ms_;
    std::int64_t base_;
};

}  // namespace dh
