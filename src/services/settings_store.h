// Key-value settings of ints and strings that survive restarts.
#pragma once

#include <string>

namespace dh {

// Each key holds one int or one string; setting the other type replaces it. Reading a key that
// is missing, or holds the other type, gives 0 or "".
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual int getInt(const std::string& key) const = 0;
    virtual std::string getString(const std::string& key) const = 0;
    virtual bool hasKey(const std::string& key) const = 0;

    virtual void setInt(const std::string& key, int value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void deleteKey(const std::string& key) = 0;

    // Makes every change so far durable. True when it is (stores that persist on each change
    // only retry a write that failed).
    virtual bool save() = 0;
};

}  // namespace dh
