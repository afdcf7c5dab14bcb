// A linked GLSL ES 3.00 program. Compile or link failures are reported through the log with the
// driver's message and leave an invalid program (id 0) that draws nothing.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace dh {

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const char* name, const char* vertexSource, const char* fragmentSource);
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    bool valid() const { return id_ != 0; }
    GLuint id() const { return id_; }
    void use() const { glUseProgram(id_); }
    // -1 when the program has no such active uniform (the set then does nothing).
    GLint uniform(const char* name);

    // Lets the driver free its compiler once the programs of a frame are linked: Mesa keeps every
    // built-in function's code, several MB, until then. The next compile builds it again.
    static void releaseCompiler();

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace dh
