/*
 * Compiles a vertex and a fragment shader, links them into one GL program and owns its id. The
 * constructor stores the id only after a successful link, so every earlier exit leaves 0, which
 * the destructor, the moves and the uniform lookup read as nothing owned. A flag shared by all
 * programs, set by each compile, tells releaseCompiler() whether there is anything to release.
 */
#include "engine/render/gl_program.h"

#include <string>
#include <utility>

#include "services/log.h"

namespace dh {

namespace {

bool compilerInUse = false;

GLuint compile(const char* name, GLenum kind, const char* source) {
    compilerInUse = true;
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char buffer[2048] = {};
        glGetShaderInfoLog(s, sizeof(buffer) - 1, nullptr, buffer);
        log::error(std::string("shader ") + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + buffer);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::GlProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    // Both stages are compiled before either is checked, so one run logs the errors of both.
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Detached first, so the deletes below free the shaders at once; an attached shader would live
    // as long as the program.
    glDetachShader(p, vs);
    glDetachShader(p, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char buffer[2048] = {};
        glGetProgramInfoLog(p, sizeof(buffer) - 1, nullptr, buffer);
        log::error(std::string("shader ") + name + " does not link: " + buffer);
        glDeleteProgram(p);
        return;
    }
    id_ = p;
}

GlProgram::GlProgram(GlProgram&& other) noexcept
    : id_(std::exchange(other.id_, 0)), uniforms_(std::move(other.uniforms_)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
        uniforms_ = std::move(other.uniforms_);
    }
    return *this;
}

void GlProgram::releaseCompiler() {
    if (!compilerInUse) return;
    glReleaseShaderCompiler();
    compilerInUse = false;
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

// Asks the driver once per name and caches the answer, -1 included, so an absent uniform costs
// only a map lookup afterwards.
GLint GlProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint loc = id_ ? glGetUniformLocation(id_, name) : -1;
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace dh
