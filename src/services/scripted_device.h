// Device for tests: every answer settable, opened URLs recorded instead of opened.
#pragma once

#include <string>
#include <vector>

#include "services/device.h"

namespace dh {

class ScriptedDevice : public Device {
public:
    int memoryMb = 4096;
    std::string id = "test-device-1";
    std::string version = "1.0";
    std::vector<std::string> openedUrls;  // those accepted, in order
    bool browserStarts = true;            // false: openUrl fails as if no browser were there

    int systemMemoryMb() const override { return memoryMb; }
    std::string deviceId() const override { return id; }
    std::string appVersion() const override { return version; }
    // Same refusal as the real device: only http(s) URLs are recorded.
    bool openUrl(const std::string& url) override;
};

}  // namespace dh
