/*
 * Accepts a web URL into a list, or refuses it and leaves the list unchanged.
 */
#include "services/scripted_device.h"

#include "services/web_url.h"

namespace dh {

bool ScriptedDevice::openUrl(const std::string& url) {
    if (!isWebUrl(url) || !browserStarts) return false;
    openedUrls.push_back(url);
    return true;
}

}  // namespace dh
