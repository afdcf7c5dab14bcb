/*
 * Builds the routed client around a factory that looks up the curl module's entry point and calls
 * it.
 */
#include "app/curl_loader.h"

#include <string>

#include "app/program_module.h"
#include "services/log.h"
#include "services/routed_http_client.h"

namespace dh {

std::unique_ptr<NetworkHttpClient> makeGameHttpClient() {
    return std::make_unique<RoutedHttpClient>([]() -> std::unique_ptr<NetworkHttpClient> {
        std::string error;
        using Make = NetworkHttpClient* (*)();
        auto make = reinterpret_cast<Make>(programModuleSymbol("libdeadheat_curl.so", "dhMakeCurlHttpClient", error));
        if (!make) {
            log::error("http: no https client: " + error);
            return nullptr;
        }
        // The entry point returns a bare new object; this unique_ptr becomes its owner.
        return std::unique_ptr<NetworkHttpClient>(make());
    });
}

}  // namespace dh
