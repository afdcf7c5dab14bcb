// The curl client as a module of its own (libdeadheat_curl.so next to the program), loaded only
// when a URL needs it: see src/app/curl_loader.h. Its log lines go through the program's log.
#include "services/curl_http_client.h"

extern "C" __attribute__((visibility("default"))) dh::NetworkHttpClient* dhMakeCurlHttpClient() {
    return new dh::CurlHttpClient();
}
