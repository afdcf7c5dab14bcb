/*
 * Holds settings in a map of int or text values.
 */
#include "services/memory_settings_store.h"

namespace dh {

// A missing key and a key holding text both give 0; hasKey() tells them apart.
int MemorySettingsStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : 0;
}

std::string MemorySettingsStore::getString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string();
}

bool MemorySettingsStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

// Replaces any earlier value, even one of the other type, so getString() then returns an empty
// string.
void MemorySettingsStore::setInt(const std::string& key, int value) { values_[key] = value; }

void MemorySettingsStore::setString(const std::string& key, const std::string& value) { values_[key] = value; }

void MemorySettingsStore::deleteKey(const std::string& key) { values_.erase(key); }

}  // namespace dh
