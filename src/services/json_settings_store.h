// Settings kept in a JSON file ({"key": 1, "other": "text"}), rewritten atomically on each change.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "services/memory_settings_store.h"
#include "services/settings_store.h"

namespace dh {

class JsonSettingsStore : public SettingsStore {
public:
    static std::filesystem::path defaultPath();  // <user config folder>/settings.json

    static constexpr std::size_t kMaxFileBytes = 1 << 20;  // a few keys; far more is not ours

    // Reads the file. A missing file is an empty store. A damaged one (not a regular file, larger
    // than kMaxFileBytes, not JSON, not an object, a value that is neither a 32-bit int nor a
    // string) is renamed to "<file>.damaged-<UTC time>" with one log line, and the store starts empty.
    explicit JsonSettingsStore(std::filesystem::path file = defaultPath());

    // The file's text both ways. parseSettings leaves `out` as it was and says why on refusal.
    static bool parseSettings(const std::string& text, MemorySettingsStore& out, std::string& reason);
    static std::string settingsText(const MemorySettingsStore& values);

    int getInt(const std::string& key) const override;
    std::string getString(const std::string& key) const override;
    bool hasKey(const std::string& key) const override;

    // Each change rewrites the file at once. A failed write is logged, keeps the value in
    // memory, and is retried by the next change or save().
    void setInt(const std::string& key, int value) override;
    void setString(const std::string& key, const std::string& value) override;
    void deleteKey(const std::string& key) override;
    bool save() override;

    const std::filesystem::path& path() const { return path_; }

private:
    void load();
    void setAside(const std::string& reason);
    bool write();

    std::filesystem::path path_;
    MemorySettingsStore values_;
    bool unsaved_ = false;  // the last write failed
};

}  // namespace dh
