// Modules built next to the program (libdeadheat_*.so), loaded at run time and kept loaded to
// the end of the process.
#pragma once

#include <string>

namespace dh {

// The entry point `symbol` of module `file` (a file name) in the program's own folder; nullptr
// and the reason in `error` when either cannot be found.
void* programModuleSymbol(const char* file, const char* symbol, std::string& error);

}  // namespace dh
