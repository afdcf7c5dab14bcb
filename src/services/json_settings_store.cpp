/*
 * Keeps settings in values_ and mirrors them to a JSON file. The constructor loads the file once;
 * after that, reads are answered from memory, and a change updates values_ first and then has
 * write() replace the whole file. unsaved_ records that memory is ahead of the file, and while it
 * is set even a change that alters nothing tries the write again.
 */
#include "services/json_settings_store.h"

#include <climits>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "services/atomic_file.h"
#include "services/log.h"
#include "services/small_file.h"
#include "services/user_folders.h"

namespace dh {
namespace {

using Json = nlohmann::json;

// The unsigned case comes first because the library also counts unsigned numbers as integers, and
// reading a huge one as int64 could turn it negative. 2147483648 is refused, and so is 1.0, which
// is stored as a float.
std::optional<int> asInt(const Json& value) {
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(INT_MAX)) return static_cast<int>(v);
    } else if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
    }
    return std::nullopt;
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

std::filesystem::path JsonSettingsStore::defaultPath() { return userConfigFolder() / "settings.json"; }

JsonSettingsStore::JsonSettingsStore(std::filesystem::path file) : path_(std::move(file)) { load(); }

void JsonSettingsStore::load() {
    const SmallFile file = readSmallFile(path_, kMaxFileBytes);
    switch (file.status) {
        case SmallFile::Status::ok: break;
        case SmallFile::Status::missing: return;  // first start
        case SmallFile::Status::notRegular: return setAside("not a regular file");
        case SmallFile::Status::tooLarge: return setAside("larger than " + std::to_string(kMaxFileBytes) + " bytes");
        // A failed read does not show that the content is damaged, so the file is not renamed.
        case SmallFile::Status::unreadable:
            log::warn("settings: " + file.error + "; starting with empty settings");
            return;
    }
    std::string reason;
    if (!parseSettings(file.text, values_, reason)) return setAside(reason);
}

bool JsonSettingsStore::parseSettings(const std::string& text, MemorySettingsStore& out, std::string& reason) {
    // With exceptions off, bad input comes back as a discarded value, tested on the next line.
    Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return reason = "not JSON", false;
    if (!doc.is_object()) return reason = "not a JSON object", false;

    // Collected apart from `out`, so a bad entry halfway through leaves the caller's store
    // untouched.
    MemorySettingsStore::Values values;
    for (const auto& [key, value] : doc.items()) {
        if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else if (std::optional<int> number = asInt(value)) {
            values[key] = *number;
        } else {
            return reason = "\"" + key + "\" is neither an int nor a string", false;
        }
    }
    out = MemorySettingsStore(std::move(values));
    return true;
}

std::string JsonSettingsStore::settingsText(const MemorySettingsStore& values) {
    Json doc = Json::object();
    // Each value keeps its own type, int as a number and text as a string, so parseSettings()
    // reads back the same kind.
    for (const auto& entry : values.values()) std::visit([&](const auto& v) { doc[entry.first] = v; }, entry.second);
    // Text that is not UTF-8 would make the dump throw; it is written with U+FFFD instead.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

void JsonSettingsStore::setAside(const std::string& reason) {
    std::filesystem::path aside = path_.string() + ".damaged-" + utcStamp();
    std::error_code ec;
    // A rename could replace an earlier damaged file, so a taken name gets "-2", then "-3" and so
    // on. If the lookup itself fails, exists() returns false and the loop ends.
    for (int n = 2; std::filesystem::exists(aside, ec); ++n)
        aside = path_.string() + ".damaged-" + utcStamp() + "-" + std::to_string(n);
    // When this fails the file stays in place, and the store still starts empty.
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        log::error("settings: " + path_.string() + " is damaged (" + reason + ") and cannot be moved aside (" +
                   ec.message() + "); starting with empty settings");
    } else {
        log::warn("settings: " + path_.string() + " is damaged (" + reason + "); moved to " + aside.string() +
                  ", starting with empty settings");
    }
}

int JsonSettingsStore::getInt(const std::string& key) const { return values_.getInt(key); }

std::string JsonSettingsStore::getString(const std::string& key) const { return values_.getString(key); }

bool JsonSettingsStore::hasKey(const std::string& key) const { return values_.hasKey(key); }

void JsonSettingsStore::setInt(const std::string& key, int value) {
    auto it = values_.values().find(key);
    // An equal value skips the disk write. The comparison covers the type too, so int 5 over the
    // text "5" is a change.
    if (it != values_.values().end() && it->second == MemorySettingsStore::Value(value) && !unsaved_) return;
    values_.setInt(key, value);
    write();
}

void JsonSettingsStore::setString(const std::string& key, const std::string& value) {
    auto it = values_.values().find(key);
    if (it != values_.values().end() && it->second == MemorySettingsStore::Value(value) && !unsaved_) return;
    values_.setString(key, value);
    write();
}

void JsonSettingsStore::deleteKey(const std::string& key) {
    // Deleting an absent key costs no write, unless an earlier one is still owed.
    if (!values_.hasKey(key) && !unsaved_) return;
    values_.deleteKey(key);
    write();
}

// With nothing owed this returns true without touching the disk.
bool JsonSettingsStore::save() { return unsaved_ ? write() : true; }

bool JsonSettingsStore::write() {
    const std::string text = settingsText(values_);

    std::string error;
    if (!writeFileAtomically(path_, text, error)) {
        // Only the first failure in a row is logged; a successful write clears the flag, so a
        // later failure is logged again.
        if (!unsaved_) log::error("settings: " + error + "; changes are kept in memory only");
        unsaved_ = true;
        return false;
    }
    unsaved_ = false;
    return true;
}

}  // namespace dh
