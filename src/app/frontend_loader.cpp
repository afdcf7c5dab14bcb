/*
 * Resolves the frontend module's entry point and opens the frontend through it.
 */
#include "app/frontend.h"
#include "app/program_module.h"

namespace dh {

std::unique_ptr<Frontend> openFrontend(const Frontend::Options& options, std::string& error) {
    using Open = Frontend* (*)(const Frontend::Options*, std::string*);
    auto open = reinterpret_cast<Open>(programModuleSymbol("libdeadheat_frontend.so", "dhOpenFrontend", error));
    if (!open) {
        error = "the window and sound module: " + error;
        return nullptr;
    }
    // Takes ownership of the released frontend; a failed open gives nullptr, without the prefix
    // above.
    return std::unique_ptr<Frontend>(open(&options, &error));
}

}  // namespace dh
