/*
 * Turns the world's state into one finished picture per call. draw() first settles whether the 3D
 * pass can go straight into its destination or must go through scene_, and perhaps resolved_,
 * before a blit brings it to full size; the UI and the overlay then land on top. That choice stays
 * in inWindow_, width_ and height_, which present() and readPixels() consult afterwards to find
 * the picture. Labels and UI share one font texture and one quad batch, so their draw calls are
 * counted together.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/render/font.h"
#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/label_pass.h"
#include "engine/render/mesh_pass.h"
#include "engine/render/mip_chain.h"
#include "engine/render/quad_batch.h"
#include "engine/render/scene_view.h"
#include "engine/render/sky_pass.h"
#include "engine/render/software_rasterizer.h"
#include "engine/render/texture_cache.h"
#include "engine/render/ui_pass.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/render_settings.h"
#include "engine/world.h"

namespace dh {

namespace {

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Rebuilds the buffers only when size, sample count or depth use changes, so calling it every
// frame costs one comparison. A rebuild discards the old contents and leaves the new framebuffer
// bound. Being renderbuffers, the results can be blitted or read back but not sampled as textures.
void Renderer::Target::ensure(int w, int h, bool d, int s) {
    if (fbo && w == width && h == height && s == samples && d == withDepth) return;
    release();
    width = w;
    height = h;
    samples = s;
    withDepth = d;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    // Zero samples gives ordinary single-sampled storage. The colour format is the same for every
    // target because a multisample resolve in OpenGL ES requires identical formats on both sides.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (d) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
}

// Zeroing the names makes the next ensure() rebuild, and makes a second release() do nothing.
void Renderer::Target::release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    width = height = 0;
}

// The font is loaded before any GL object is made, so a failure only destroys an empty Renderer.
// The order after that matters: the software check has to precede the texture cache and the choice
// of samples, which both depend on it.
std::unique_ptr<Renderer> Renderer::create(const Options& options, std::string& error) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->options_ = options;
    r->font_ = Font::load(options.fontFile, error);
    if (!r->font_) return nullptr;
    glGenTextures(1, &r->fontTexture_);
    glBindTexture(GL_TEXTURE_2D, r->fontTexture_);
    // Atlas row 0 (v = 0) is its top; the layout's v coordinates count the same way.
    {
        // The block ends the life of these pixels as soon as they are uploaded.
        const std::vector<std::uint8_t> atlas = r->font_->takeAtlas();
        uploadMipmapped(atlas.data(), r->font_->atlasWidth(), r->font_->atlasHeight(), 1);
    }
    // This filter reads between mip levels, so it relies on the upload above having filled the
    // whole chain.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    r->software_ = isSoftwareRasterizer(rendererName ? rendererName : "");
    r->meshes_ = std::make_unique<GpuMeshCache>();
    r->textures_ = std::make_unique<TextureCache>(options.anisotropy, !r->software_);
    r->batch_ = std::make_unique<QuadBatch>();
    r->sky_ = std::make_unique<SkyPass>();
    r->meshPass_ = std::make_unique<MeshPass>();  // its programs compile as meshes need them
    r->labels_ = std::make_unique<LabelPass>();
    r->ui_ = std::make_unique<UiPass>();
    // Only the automatic setting looks at the kind of rasterizer; an explicit count is honoured in
    // software too.
    const int samples = options.msaaSamples == Options::kAutoSamples ? (r->software_ ? 0 : 4) : options.msaaSamples;
    if (samples > 1) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        // A request for 8 where the limit is 4 gives 4; a limit of 1 gives 0. samples_ is
        // therefore either 0 or at least 2, and draw() can test it against 0 alone.
        r->samples_ = std::min(samples, static_cast<int>(most));
        if (r->samples_ < 2) r->samples_ = 0;
    }
    GlProgram::releaseCompiler();
    return r;
}

// Target has no destructor, so its GL names must be released by hand. Members such as sky_ delete
// their own GL objects after this body, so the context must still be current then.
Renderer::~Renderer() {
    scene_.release();
    resolved_.release();
    frame_.release();
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
}

int Renderer::meshProgramsCompiled() const { return meshPass_->programsCompiled(); }

// Without the wait, the times measured in draw() cover mainly the issuing of commands, not their
// execution.
void Renderer::sync() const {
    if (options_.waitForGpuEachPass) glFinish();
}

void Renderer::render(const World& world, int width, int height) { draw(world, width, height, false); }

void Renderer::renderToWindow(const World& world, int width, int height) { draw(world, width, height, true); }

void Renderer::draw(const World& world, int width, int height, bool toWindow) {
    const auto start = std::chrono::steady_clock::now();
    FrameStats stats;  // published at the end, so the overlay shows the last whole frame
    // Keeps the buffers and the aspect ratio valid for a window of zero size.
    width = std::max(1, width);
    height = std::max(1, height);
    const RenderSettings* settings = world.system<RenderSettings>();
    const float scale = settings ? settings->resolutionScale() : 1.0f;
    // At scale 0.75, a 1280x720 frame gets a 960x540 scene. The lower bound keeps a tiny scale
    // from rounding down to an empty target.
    const int sw = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(height * scale)));
    // Compared after rounding: a 100x100 frame at scale 0.998 still rounds to 100x100 and skips
    // the scaling.
    const bool sameSize = sw == width && sh == height;
    const bool direct = sameSize && samples_ == 0;
    // Straight into the window when nothing is resolved or scaled on the way: a copy of the whole
    // frame is a full-screen pass of its own in a software rasterizer.
    inWindow_ = toWindow && direct;
    // A frame drawn into the window needs no buffer of its own. Otherwise frame_ gets a depth
    // buffer only if the 3D pass draws into it directly; if not, the depth belongs to scene_.
    if (inWindow_)
        frame_.release();
    else
        frame_.ensure(width, height, direct);
    const GLuint out = inWindow_ ? 0 : frame_.fbo;
    width_ = width;
    height_ = height;
    if (direct)
        scene_.release();
    else
        scene_.ensure(sw, sh, true, samples_);
    // Only a scene that is both multisampled and scaled needs the intermediate copy, so its memory
    // is given back in the other cases.
    if (direct || samples_ == 0 || sameSize) resolved_.release();
    stats.sceneSize = {static_cast<float>(sw), static_cast<float>(sh)};
    batch_->resetStats();

    // 3D pass at the scaled size.
    glBindFramebuffer(GL_FRAMEBUFFER, direct ? out : scene_.fbo);
    glViewport(0, 0, sw, sh);
    const Vec3 clear = settings ? settings->clearColor : RenderSettings().clearColor;
    glClearColor(clear.x, clear.y, clear.z, 1.0f);
    // glClear obeys the depth mask, so with depth writes left off the old depth would survive into
    // this frame.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a main camera the picture is just the clear colour, with the UI still drawn over it.
    if (const Camera* camera = Camera::main(world)) {
        const SceneView view = makeSceneView(world, *camera, Vec2(sw, sh));
        // The sky after the opaque meshes, behind their depth: only the pixels they leave open pay.
        const MeshPassStats m = meshPass_->draw(world, view, *meshes_, *textures_, [&] { sky_->draw(view); });
        stats.meshesDrawn = m.drawn;
        stats.meshesCulled = m.culled;
        stats.meshDrawCalls = m.drawCalls;
        stats.triangles = m.triangles;
        stats.labels = labels_->draw(world, view, *font_, fontTexture_, *batch_);
    }
    // Resolve and scale up into the frame. A multisampled pass resolves only at its own size, so a
    // scaled one is resolved first and then stretched.
    if (!direct) {
        GLuint source = scene_.fbo;
        // With 4 samples and scale 0.5, a 1280x720 frame is resolved at 640x360 here and stretched
        // below. At scale 1 the blit below does the resolve itself.
        if (samples_ > 0 && !sameSize) {
            resolved_.ensure(sw, sh, false);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.fbo);
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = resolved_.fbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, out);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    }
    sync();
    stats.sceneMs = msSince(start);

    // UI at full resolution.
    const auto uiStart = std::chrono::steady_clock::now();
    // The blits leave different framebuffers bound for reading and drawing, and the viewport is
    // still the scene's size, so both are set again for the UI and the overlay.
    glBindFramebuffer(GL_FRAMEBUFFER, out);
    glViewport(0, 0, width, height);
    stats.uiElements = ui_->draw(world, Vec2(width, height), *font_, fontTexture_, *batch_, *textures_);
    sync();
    stats.uiMs = msSince(uiStart);
    // Runs after the UI's time is taken, so the overlay's own cost shows up only in totalMs.
    if (overlay) overlay();
    stats.quadDrawCalls = batch_->drawCalls();

    // The caches are swept once the 3D pass and the UI have finished with their meshes and
    // textures for this frame.
    meshes_->sweep();
    textures_->sweep();
    // Repeated each frame because a mesh drawn for the first time may have compiled a new program.
    GlProgram::releaseCompiler();
    stats.totalMs = msSince(start);
    stats_ = stats;
}

// Stretches the frame if the window's size has changed since it was drawn, and leaves the window's
// framebuffer bound.
void Renderer::present(int width, int height) {
    // The second test also covers a call before the first frame, when name 0 would make the window
    // its own source.
    if (inWindow_ || !frame_.fbo) return;  // drawn there already
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool same = width == frame_.width && height == frame_.height;
    glBlitFramebuffer(0, 0, frame_.width, frame_.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Rows come bottom first, as glReadPixels delivers them. The source follows inWindow_, so a frame
// drawn into the window must be read before the buffers are swapped.
PixelImage Renderer::readPixels() const {
    PixelImage image;
    if (width_ == 0) return image;  // nothing drawn yet
    image.width = width_;
    image.height = height_;
    // Widened before multiplying: 30000 x 20000 pixels of 4 bytes is 2.4 billion, more than an int
    // holds.
    image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, inWindow_ ? 0 : frame_.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The frame is opaque; the UI's blending leaves partial alpha that would punch holes in a PNG.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace dh
