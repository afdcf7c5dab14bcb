/*
 * Draws a Dear ImGui window over the frame and keeps the last 120 frame times for its graph. The
 * constructor creates the ImGui context before starting the SDL and OpenGL backends on it, and the
 * destructor takes them down in reverse. recordFrame writes into a ring that draw unrolls, both
 * going by next_. While hidden, the overlay still records times and feeds events to ImGui, but
 * claims no event and draws nothing.
 */
#include "engine/render/dev_overlay.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>

#include "engine/clock.h"
#include "engine/scene_manager.h"
#include "engine/tween_system.h"
#include "engine/world.h"

namespace dh {

DevOverlay::DevOverlay(SDL_Window* window, void* glContext) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    ImGui_ImplOpenGL3_Init("#version 300 es");
}

DevOverlay::~DevOverlay() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DevOverlay::handle(const SDL_Event& event) {
    // Comes before the visibility test so that ImGui's view of the mouse and keys stays current
    // while the overlay is hidden.
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (!visible_) return false;
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            // ImGui settles its capture flags in NewFrame, so the answer reflects the last drawn
            // frame.
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void DevOverlay::recordFrame(double milliseconds) {
    frameMs_[next_] = static_cast<float>(milliseconds);
    // next_ now names the oldest entry, the one to overwrite next; after slot 119 it wraps to 0.
    next_ = (next_ + 1) % frameMs_.size();
}

void DevOverlay::draw(const World& constWorld, const FrameStats& stats) {
    if (!visible_) return;
    // The counts below only read; World's accessors are not all const.
    World& world = const_cast<World&>(constWorld);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // Top right, clear of the game's panels that usually sit on the left.
    ImGui::SetNextWindowPos(ImVec2(ImGui::GetIO().DisplaySize.x - 10, 10), ImGuiCond_Always, ImVec2(1, 0));
    ImGui::SetNextWindowBgAlpha(0.8f);
    if (ImGui::Begin("Developer", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        std::array<float, 120> ordered{};
        // Oldest first: with next_ = 5, ordered[0] is slot 5 and ordered[119] is slot 4, the
        // newest. Until 120 frames are recorded, the front holds zeros.
        for (size_t i = 0; i < frameMs_.size(); ++i) ordered[i] = frameMs_[(next_ + i) % frameMs_.size()];
        const float last = ordered.back();
        const float worst = *std::max_element(ordered.begin(), ordered.end());
        ImGui::Text("frame %.2f ms (%.0f fps), worst %.2f ms", last, last > 0 ? 1000.0f / last : 0.0f, worst);
        // The scale tops out at 34 ms or the worst frame, whichever is larger, so quick frames
        // don't stretch to fill the graph.
        ImGui::PlotLines("##frames", ordered.data(), static_cast<int>(ordered.size()), 0, nullptr, 0.0f,
                         std::max(34.0f, worst), ImVec2(260, 50));
        ImGui::Text("render %.2f ms: 3D %.2f, UI %.2f", stats.totalMs, stats.sceneMs, stats.uiMs);
        ImGui::Text("3D pass %.0f x %.0f", stats.sceneSize.x, stats.sceneSize.y);
        ImGui::Text("meshes %d drawn in %d calls, %d culled, %lld triangles", stats.meshesDrawn,
                    stats.meshDrawCalls, stats.meshesCulled, stats.triangles);
        ImGui::Text("labels %d, UI elements %d, quad batches %d", stats.labels, stats.uiElements, stats.quadDrawCalls);
        ImGui::Separator();
        ImGui::Text("scene \"%s\", time %.2f s", world.scenes().activeScene().c_str(), world.now());
        ImGui::Text("objects %zu, tweens %d, timers %zu", world.objectCount(), world.tweens().running(),
                    world.clock().pendingTimers());
        ImGui::Text("frames %llu, physics steps %llu", static_cast<unsigned long long>(world.clock().frameCount()),
                    static_cast<unsigned long long>(world.clock().stepCount()));
    }
    // ImGui wants End after each Begin, even one that returned false.
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace dh
