#include "app/program_module.h"

#include <dlfcn.h>

#include <filesystem>

namespace dh {

void* programModuleSymbol(const char* file, const char* symbol, std::string& error) {
    // Next to the program itself, wherever it was started from.
    std::error_code ignored;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    const std::filesystem::path path = self.empty() ? std::filesystem::path(file) : self.parent_path() / file;
    // Never closed: SDL, the GL driver and curl's TLS libraries register exit handlers.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = ::dlerror();
        error = "cannot load " + path.string() + ": " + (why ? why : "unknown error");
        return nullptr;
    }
    void* entry = ::dlsym(module, symbol);
    if (!entry) error = path.string() + " has no " + symbol;
    return entry;
}

}  // namespace dh
