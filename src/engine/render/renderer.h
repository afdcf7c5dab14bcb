// Draws a World: the 3D pass (sky, meshes, labels) from the main camera at the resolution scale,
// scaled up to the frame, then the UI at full resolution, then an optional overlay. The frame is
// drawn into the renderer's own buffer (pictures) or into the window's (the game); either can be
// read back (screenshots, before the window is swapped). Reads the world, never changes it.
// Needs a current OpenGL ES 3.0 context (Display) for its whole life.
#pragma once

#include <epoxy/gl.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/frame_stats.h"
#include "engine/render/pixel_image.h"

namespace dh {

class World;
class Font;
class GpuMeshCache;
class TextureCache;
class QuadBatch;
class SkyPass;
class MeshPass;
class LabelPass;
class UiPass;

class Renderer {
public:
    struct Options {
        std::filesystem::path fontFile;
        bool waitForGpuEachPass = false;  // profiling: per-pass times include the GPU's work
        // Multisample anti-aliasing of the 3D pass (smooth edges); 0 or 1 = off. Lowered to what
        // the GPU offers. kAutoSamples: 4, or none on a software rasterizer, where it would cost
        // half the frame again (bench/README.md).
        static constexpr int kAutoSamples = -1;
        int msaaSamples = kAutoSamples;
        // Texture filtering along slanted views; 1 = off. Off by default: in software GL (no GPU)
        // 8 triples the frame time (bench/README.md).
        float anisotropy = 1.0f;
    };

    // nullptr and a reason in `error` when the font cannot be loaded.
    static std::unique_ptr<Renderer> create(const Options& options, std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Renders the world's current state into a frame of width x height pixels of its own.
    void render(const World& world, int width, int height);
    // The same into the window's framebuffer of that size: straight in when the 3D pass is neither
    // multisampled nor scaled, otherwise through the renderer's frame, copied over at present().
    void renderToWindow(const World& world, int width, int height);
    // Drawn after the UI into the frame (the developer overlay).
    std::function<void()> overlay;
    // Copies the last frame onto the window's framebuffer of the given size, unless it was drawn there.
    void present(int width, int height);
    // The last frame.
    PixelImage readPixels() const;

    // The last finished frame (during overlay drawing: the one before).
    const FrameStats& stats() const { return stats_; }
    const Font& font() const { return *font_; }
    // Samples per pixel of the 3D pass; 0 = single-sampled.
    int multisamples() const { return samples_; }
    bool softwareRasterizer() const { return software_; }
    // Programs the 3D pass's meshes have needed so far.
    int meshProgramsCompiled() const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0, samples = 0;
        bool withDepth = false;
        void ensure(int w, int h, bool withDepth, int samples = 0);
        void release();
    };
    Renderer() = default;
    void draw(const World& world, int width, int height, bool toWindow);
    void sync() const;

    Options options_;
    std::unique_ptr<Font> font_;
    GLuint fontTexture_ = 0;
    std::unique_ptr<GpuMeshCache> meshes_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<QuadBatch> batch_;
    std::unique_ptr<SkyPass> sky_;
    std::unique_ptr<MeshPass> meshPass_;
    std::unique_ptr<LabelPass> labels_;
    std::unique_ptr<UiPass> ui_;
    // The 3D pass is drawn straight into the frame when it is neither multisampled nor scaled;
    // otherwise into its own target, then resolved and scaled up into the frame.
    Target scene_;     // the 3D pass, multisampled when anti-aliased
    Target resolved_;  // the multisampled 3D pass resolved at its own size, when it is scaled
    Target frame_;
    bool inWindow_ = false;  // the last frame was drawn straight into the window
    int width_ = 0, height_ = 0;  // of the last frame
    int samples_ = 0;  // of the 3D pass; 0 = single-sampled
    bool software_ = false;
    FrameStats stats_;
};

}  // namespace dh
