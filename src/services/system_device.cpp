/*
 * Settles the device id once, in the constructor, and answers later requests for it from memory. A
 * valid stored id is kept; otherwise a new one is made and written for the next start. URLs go to
 * a launcher held as a function, so a caller can supply one that starts no real program.
 */
#include "services/system_device.h"

#include <unistd.h>

#include <climits>

#include "services/atomic_file.h"
#include "services/device_id.h"
#include "services/log.h"
#include "services/small_file.h"
#include "services/spawn_process.h"
#include "services/user_folders.h"
#include "services/web_url.h"

#ifndef DH_APP_VERSION
#define DH_APP_VERSION "1.0"
#endif

namespace dh {
namespace {

// The stored id, or "" when there is none worth keeping. A trailing newline (an editor's) is fine.
std::string readId(const std::filesystem::path& file, bool& damaged) {
    // A little more than a valid id can hold: enough to tell a long file is damaged.
    const SmallFile read = readSmallFile(file, kMaxDeviceIdLength + 2);
    // Anything present counts as damaged, even if unreadable, until the id passes the check below.
    // A missing file does not, so a first start gives no warning.
    damaged = read.status != SmallFile::Status::missing;
    if (!read.ok()) return {};
    std::string text = read.text;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!isValidDeviceId(text)) return {};
    damaged = false;
    return text;
}

}  // namespace

std::filesystem::path SystemDevice::defaultIdFile() { return userDataFolder() / "device-id"; }

SystemDevice::SystemDevice() : SystemDevice(Options{}) {}

SystemDevice::SystemDevice(Options options) : launcher_(std::move(options.launcher)) {
    if (!launcher_) launcher_ = spawnProcess;
    bool damaged = false;
    id_ = readId(options.idFile, damaged);
    if (!id_.empty()) return;

    id_ = newDeviceId();
    if (damaged) log::warn("device: " + options.idFile.string() + " held no valid device id; made a new one");
    std::string error;
    if (!writeFileAtomically(options.idFile, id_ + "\n", error))
        log::error("device: " + error + "; the device id will change at the next start");
}

int SystemDevice::systemMemoryMb() const {
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 for a value it cannot tell, and the answer is then 0.
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying, so a 32-bit long cannot overflow: 2097152 pages of 4096 bytes
    // give 8192 MB.
    long long mb = static_cast<long long>(pages) * pageSize / (1024 * 1024);
    return mb > INT_MAX ? INT_MAX : static_cast<int>(mb);
}

std::string SystemDevice::appVersion() const { return DH_APP_VERSION; }

bool SystemDevice::openUrl(const std::string& url) {
    // Checked before the launch because xdg-open also takes file paths and other schemes.
    if (!isWebUrl(url)) {
        log::warn("device: refused to open a URL that is not http(s)");
        return false;
    }
    // True means that the program started, not that a page opened.
    if (launcher_({"xdg-open", url})) return true;
    log::warn("device: could not start xdg-open");
    return false;
}

}  // namespace dh
