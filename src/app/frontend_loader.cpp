#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

#include "app/frontend.h"

namespace dh {

namespace {

constexpr const char* kModuleFile = "libdeadheat_frontend.so";

// Next to the program itself, wherever it was started from.
std::filesystem::path moduleFile() {
    std::error_code ignored;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    return self.empty() ? std::filesystem::path(kModuleFile) : self.parent_path() / kModuleFile;
}

}  // namespace

std::unique_ptr<Frontend> openFrontend(const Frontend::Options& options, std::string& error) {
    const std::filesystem::path file = moduleFile();
    // Kept loaded to the end of the process: SDL and the GL driver register exit handlers.
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = ::dlerror();
        error = "cannot load the window and sound module " + file.string() + ": " + (why ? why : "unknown error");
        return nullptr;
    }
    using Open = Frontend* (*)(const Frontend::Options*, std::string*);
    auto open = reinterpret_cast<Open>(::dlsym(module, "dhOpenFrontend"));
    if (!open) {
        error = file.string() + " has no dhOpenFrontend";
        return nullptr;
    }
    return std::unique_ptr<Frontend>(open(&options, &error));
}

}  // namespace dh
