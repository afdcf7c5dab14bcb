/*
 * Builds the settings in layers: the defaults in Config, the file's keys over them, then the
 * command line's values. readFile and check return a fault as text, with an empty string for none,
 * and loadConfig passes it on in the result. A file fault ends loading at once, while the value
 * rules apply to the merged outcome.
 */
#include "services/config_loader.h"

#include <nlohmann/json.hpp>

#include "services/small_file.h"
#include "services/user_folders.h"
#include "services/web_url.h"

namespace dh {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kMaxConfigBytes = 1 << 20;  // three short texts

// Reads `file` into `config`; returns the fault, or "" when it was fine.
std::string readFile(const std::filesystem::path& file, bool required, Config& config) {
    const SmallFile read = readSmallFile(file, kMaxConfigBytes);
    // A missing file is a fault only when it is required; any other read failure counts even for
    // an optional file.
    if (read.status == SmallFile::Status::missing)
        return required ? "config file " + file.string() + " not found" : "";
    if (!read.ok()) return "config file " + read.error;

    // Without exceptions, a syntax error comes back as a discarded value, tested below.
    Json doc = Json::parse(read.text, nullptr, /*allow_exceptions=*/false);
    const std::string where = "config file " + file.string() + ": ";
    if (doc.is_discarded()) return where + "not valid JSON";
    if (!doc.is_object()) return where + "must be a JSON object";
    for (const auto& [key, value] : doc.items()) {
        // An unknown key yields null and is reported, so a misspelt name does not silently leave
        // the default.
        std::string* field = key == "ServiceBaseUrl"     ? &config.ServiceBaseUrl
                             : key == "StorePageUrl"     ? &config.StorePageUrl
                             : key == "RewardedAdUnitId" ? &config.RewardedAdUnitId
                                                         : nullptr;
        if (!field)
            return where + "unknown key \"" + key + "\" (expected ServiceBaseUrl, StorePageUrl, RewardedAdUnitId)";
        if (!value.is_string()) return where + "\"" + key + "\" must be a string";
        *field = value.get<std::string>();
    }
    return {};
}

std::string check(const Config& config) {
    if (!config.ServiceBaseUrl.empty() && !isWebUrl(config.ServiceBaseUrl))
        return "ServiceBaseUrl must be empty or an http(s) URL, not \"" + config.ServiceBaseUrl + "\"";
    if (!isWebUrl(config.StorePageUrl))
        return "StorePageUrl must be an http(s) URL, not \"" + config.StorePageUrl + "\"";
    if (config.RewardedAdUnitId.empty()) return "RewardedAdUnitId must not be empty";
    return {};
}

}  // namespace

std::filesystem::path defaultConfigFile() { return userConfigFolder() / "config.json"; }

ConfigResult loadConfig(const std::filesystem::path& file, bool fileRequired, const ConfigOverrides& overrides) {
    ConfigResult result;
    Config& config = result.config;
    if (!file.empty()) {
        result.error = readFile(file, fileRequired, config);
        if (!result.ok()) return result;
    }
    // A set but empty override still replaces the file's value.
    if (overrides.ServiceBaseUrl) config.ServiceBaseUrl = *overrides.ServiceBaseUrl;
    if (overrides.StorePageUrl) config.StorePageUrl = *overrides.StorePageUrl;
    if (overrides.RewardedAdUnitId) config.RewardedAdUnitId = *overrides.RewardedAdUnitId;

    // Requests append "/" + endpoint; a base ending in "/" would double it.
    while (!config.ServiceBaseUrl.empty() && config.ServiceBaseUrl.back() == '/') config.ServiceBaseUrl.pop_back();
    // Checked after merging and trimming, so a bad URL in the file is no fault when an override
    // replaces it.
    result.error = check(config);
    return result;
}

}  // namespace dh
