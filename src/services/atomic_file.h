// Whole-file replacement that a crash or power cut cannot leave half-written.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dh {

// Writes `contents` to a temporary file in the same folder, syncs it, renames it over `path`
// and syncs the folder: afterwards `path` holds either the old or the new text, never a mix.
// Creates missing folders. The file is readable by the user only. On failure returns false,
// leaves `path` as it was and says why in `error`.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string& error);

}  // namespace dh
