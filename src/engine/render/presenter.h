// Shows finished frames on the window from a thread of its own, with a GL context of its own that
// shares the main context's objects. The main thread hands a drawn frame over and goes on with
// the next one while the driver still draws this one and shows it: presenting waits for the
// frame to be drawn, and in a software rasterizer that wait is the whole of the rasterizer
// threads' work, which would otherwise keep the main thread idle every frame (bench/README.md).
//
//   presenter->waitUntilShown(color);   // before drawing into `color` again
//   ... draw the frame into `color` ...
//   presenter->show(color, w, h, windowW, windowH);
#pragma once

#include <epoxy/gl.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace dh {

class Display;

class Presenter {
public:
    // nullptr and a reason when the display cannot give a second context.
    static std::unique_ptr<Presenter> start(Display& display, bool vsync, std::string& error);
    // Shows what was handed over, then stops the thread.
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Hands over the colour renderbuffer `color` (width x height), drawn by the calling thread's
    // context, to be stretched onto the window's windowWidth x windowHeight. Returns at once, or
    // when two frames are already waiting, once the older of them is shown.
    void show(GLuint color, int width, int height, int windowWidth, int windowHeight);
    // Returns once no frame handed over reads `color` any more.
    void waitUntilShown(GLuint color);
    // Returns once every frame handed over is on the window.
    void finish();
    // Frames shown so far.
    long long shown() const;

private:
    struct Frame {
        GLuint color = 0;
        int width = 0, height = 0, windowWidth = 0, windowHeight = 0;
        GLsync drawn = nullptr;
    };
    Presenter(Display& display, void* context, bool vsync);
    void run();
    void showOne(const Frame& f);
    bool reads(GLuint color) const;

    Display& display_;
    void* context_;  // the thread's, shared with the main one
    bool vsync_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Frame> waiting_;
    GLuint showing_ = 0;  // the colour being copied onto the window now
    long long shown_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace dh
