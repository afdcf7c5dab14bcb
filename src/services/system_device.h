// The real device: memory from the OS, an id kept in the user's data folder, xdg-open for URLs.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "services/device.h"

namespace dh {

class SystemDevice : public Device {
public:
    // Starts a program from its argument list, without a shell; false if it could not start.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    struct Options {
        std::filesystem::path idFile = defaultIdFile();
        Launcher launcher;  // empty: spawnProcess
    };

    static std::filesystem::path defaultIdFile();  // <user data folder>/device-id

    // Reads the id file, or makes a new id (a random UUID) when the file is missing, damaged, or
    // holds anything but letters, digits and '-', and writes it back atomically. If it cannot
    // be written the id still holds for this run, with a log line.
    SystemDevice();
    explicit SystemDevice(Options options);

    int systemMemoryMb() const override;
    std::string deviceId() const override { return id_; }
    std::string appVersion() const override;
    bool openUrl(const std::string& url) override;  // runs: xdg-open <url>

private:
    std::string id_;
    Launcher launcher_;
};

}  // namespace dh
