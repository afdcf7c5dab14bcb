// Builds the Config: defaults, then a JSON config file, then values from the command line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "services/config.h"

namespace dh {

// Values given explicitly (command line); each set one wins over file and default.
struct ConfigOverrides {
    std::optional<std::string> ServiceBaseUrl;
    std::optional<std::string> StorePageUrl;
    std::optional<std::string> RewardedAdUnitId;
};

struct ConfigResult {
    Config config;
    std::string error;  // empty when the config is usable
    bool ok() const { return error.empty(); }
};

// <user config folder>/config.json: read when present, if the command line names no file.
std::filesystem::path defaultConfigFile();

// `file` empty: no file. The file is a JSON object with any of the three keys, each a string,
// e.g. {"ServiceBaseUrl": "https://host/api"}. An error names the file and the fault when the
// file is missing (unless !fileRequired), not JSON, has an unknown key or a non-string value,
// or when the merged ServiceBaseUrl is neither empty nor http(s), the StorePageUrl is not
// http(s) or the RewardedAdUnitId is empty. A trailing "/" of ServiceBaseUrl is dropped.
ConfigResult loadConfig(const std::filesystem::path& file, bool fileRequired, const ConfigOverrides& overrides);

}  // namespace dh
