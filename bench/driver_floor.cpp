// What the GL driver alone costs: the game's window and context (Display), each frame a clear and
// N small flat triangles in one draw call, presented with at most one frame in flight as the game
// presents. It draws no texture, no sky, no UI and runs no game, so its fps and peak RSS bound what
// any frame of the same size and triangle count can reach on this driver.
//
//   bench_driver_floor [triangles] [frames] [--offscreen]     (defaults: 1, 600; 1 = the whole frame)
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/display.h"
#include "engine/render/gl_program.h"

namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
void main() { gl_Position = vec4(aPosition, 0.5, 1.0); }
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
out vec4 outColor;
void main() { outColor = vec4(0.3, 0.5, 0.7, 1.0); }
)";

// One triangle over the whole frame, or `count` triangles of about 13 x 7 pixels at 1280 x 720 laid
// out in a 100 x 100 grid over the frame (more than 10,000 overlap).
std::vector<float> triangles(int count) {
    if (count == 1) return {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
    std::vector<float> v;
    v.reserve(static_cast<std::size_t>(count) * 6);
    const float size = 0.02f;
    for (int i = 0; i < count; ++i) {
        const float x = -1.0f + 0.02f * static_cast<float>(i % 100), y = -1.0f + 0.02f * static_cast<float>((i / 100) % 100);
        const float corners[6] = {x, y, x + size, y, x, y + size};
        v.insert(v.end(), corners, corners + 6);
    }
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 1, frames = 600;
    bool offscreen = false;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--offscreen") == 0)
            offscreen = true;
        else if (positional++ == 0)
            count = std::max(1, std::atoi(argv[i]));
        else
            frames = std::max(1, std::atoi(argv[i]));
    }
    dh::Display::Options options;
    options.offscreen = offscreen;
    options.vsync = false;
    std::string error;
    auto display = dh::Display::open(options, error);
    if (!display) {
        std::fprintf(stderr, "bench_driver_floor: %s\n", error.c_str());
        return 1;
    }
    dh::GlProgram program("floor", kVertex, kFragment);
    if (!program.valid()) return 1;
    program.use();
    const std::vector<float> vertices = triangles(count);
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, display->width(), display->height());

    const int warmUp = 30;
    GLsync inFlight = nullptr;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < warmUp + frames; ++i) {
        if (i == warmUp) start = std::chrono::steady_clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 2));
        display->present();
        GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        if (inFlight) {
            glClientWaitSync(inFlight, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
            glDeleteSync(inFlight);
        }
        inFlight = drawn;
    }
    glFinish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (inFlight) glDeleteSync(inFlight);
    std::printf("%d triangles, %d frames at %dx%d %s: %.1f fps\n", count, frames, display->width(), display->height(),
                offscreen ? "offscreen" : "in a window", frames / seconds);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    return 0;
}
