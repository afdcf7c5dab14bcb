// What the game asks of the device it runs on.
#pragma once

#include <string>

namespace dh {

class Device {
public:
    virtual ~Device() = default;

    virtual int systemMemoryMb() const = 0;
    // Stable across starts; letters, digits and '-' only, so it can sit in a request unencoded.
    virtual std::string deviceId() const = 0;
    virtual std::string appVersion() const = 0;  // e.g. "1.0"
    // Hands an http(s) URL to the user's browser. False when refused (see isWebUrl) or when the
    // browser could not be started.
    virtual bool openUrl(const std::string& url) = 0;
};

}  // namespace dh
