// Settings held in memory only: for tests, and the value table behind the file store.
#pragma once

#include <map>
#include <string>
#include <variant>

#include "services/settings_store.h"

namespace dh {

// Keeps settings in one ordered map whose values hold either an int or a string, so a key has a
// single type at a time. A map passed to the constructor becomes the starting table, and values()
// exposes the current one for reading. save() reports success without writing anything.
class MemorySettingsStore : public SettingsStore {
public:
    using Value = std::variant<int, std::string>;
    using Values = std::map<std::string, Value>;

    MemorySettingsStore() = default;
    explicit MemorySettingsStore(Values values) : values_(std::move(values)) {}

    int getInt(const std::string& key) const override;
    std::string getString(const std::string& key) const override;
    bool hasKey(const std::string& key) const override;

    void setInt(const std::string& key, int value) override;
    void setString(const std::string& key, const std::string& value) override;
    void deleteKey(const std::string& key) override;
    bool save() override { return true; }

    const Values& values() const { return values_; }

private:
    Values values_;
};

}  // namespace dh
