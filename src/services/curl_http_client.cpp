/*
 * Sends HTTP GETs through one curl multi handle and delivers their answers later. get() sets up an
 * easy handle and files a Transfer under it, poll() moves the open transfers forward and passes
 * the body of a 2xx answer to its handler, and the destructor drops what is left. Curl writes into
 * the Transfer through a raw pointer, so that object must stay alive until its easy handle has
 * been dropped.
 */
#include "services/curl_http_client.h"

#include <curl/curl.h>

#include <unordered_map>
#include <utility>
#include <vector>

#include "services/ascii_text.h"
#include "services/log.h"

namespace dh {
namespace {

// curl_global_init once per process, before the first client; cleaned up at exit.
void initCurlOnce() {
    struct Global {
        Global() { curl_global_init(CURL_GLOBAL_DEFAULT); }
        ~Global() { curl_global_cleanup(); }
    };
    static Global global;
}

// The path of `url` without query or fragment, for log lines.
std::string pathOf(const std::string& url) {
    std::string path = "(unparsable URL)";
    if (CURLU* parsed = curl_url()) {
        char* part = nullptr;
        if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_PATH, &part, 0) == CURLUE_OK) {
            path = part;
            curl_free(part);
        }
        curl_url_cleanup(parsed);
    }
    return path;
}

bool isHttps(const std::string& url) { return startsWithNoCase(url, "https:"); }

}  // namespace

struct CurlHttpClient::State {
    struct Transfer {
        Handler handler;
        std::string path;  // for log lines
        std::string body;
        std::size_t maxBody = 0;
    };

    Options options;
    CURLM* multi = nullptr;
    // The unique_ptr keeps each Transfer at one address when the map rehashes; curl holds that
    // address as its write target.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;

    static size_t onData(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        // The check comes before the append, so a block that would pass the cap is refused whole.
        // With a cap of 1000 and 900 bytes held, a block of 100 fits and one of 101 ends the
        // transfer.
        if (t->body.size() + bytes > t->maxBody) return 0;  // curl ends the transfer with a write error
        t->body.append(data, bytes);
        return bytes;
    }

    // Only the curl side is released here. The map entry is left to the caller, which lets the
    // destructor call this while it walks the map.
    void drop(CURL* easy) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }
};

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Options{}) {}

CurlHttpClient::CurlHttpClient(Options options) : state_(std::make_unique<State>()) {
    initCurlOnce();
    state_->options = std::move(options);
    state_->multi = curl_multi_init();
    if (!state_->multi) log::error("http: cannot create a curl multi handle; no request will be answered");
}

CurlHttpClient::~CurlHttpClient() {
    for (auto& [easy, transfer] : state_->transfers) state_->drop(easy);
    state_->transfers.clear();
    // The multi handle goes last, after each easy handle has been removed from it.
    if (state_->multi) curl_multi_cleanup(state_->multi);
}

void CurlHttpClient::get(const std::string& url, Handler onAnswer) {
    State& s = *state_;
    auto transfer = std::make_unique<State::Transfer>();
    transfer->handler = std::move(onAnswer);
    transfer->path = pathOf(url);
    transfer->maxBody = s.options.maxBodyBytes;

    CURL* easy = s.multi ? curl_easy_init() : nullptr;
    if (!easy) {
        // The handler is destroyed with the local Transfer on this return and is not called.
        log::error("http: GET " + transfer->path + " not sent: cannot create a curl handle");
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
    // The scheme of the requested URL decides: a request that starts on https may be redirected
    // only to https.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, isHttps(url) ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.options.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, s.options.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, s.options.connectTimeoutMs);
    // This limit includes the connecting time: with the defaults, 3500 ms spent connecting leaves
    // 5500 ms for the rest.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, s.options.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &State::onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());

    if (curl_multi_add_handle(s.multi, easy) != CURLM_OK) {
        // The multi handle did not take the easy handle, so drop() does not apply and plain
        // cleanup is enough.
        curl_easy_cleanup(easy);
        log::error("http: GET " + transfer->path + " not sent: curl refused the transfer");
        return;
    }
    s.transfers.emplace(easy, std::move(transfer));
}

void CurlHttpClient::poll() {
    State& s = *state_;
    if (!s.multi || s.transfers.empty()) return;
    int running = 0;
    curl_multi_perform(s.multi, &running);

    // Collect first, run handlers after: a handler may send a new request.
    std::vector<std::pair<Handler, std::string>> answers;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        // The result and status must be read before drop(), because removing the handle
        // invalidates `msg`.
        CURLcode result = msg->data.result;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        auto it = s.transfers.find(easy);
        // Taking the Transfer out of the map first keeps its handler and body alive past the erase
        // and the drop.
        std::unique_ptr<State::Transfer> t = std::move(it->second);
        s.transfers.erase(it);
        s.drop(easy);

        if (result != CURLE_OK) {
            log::warn("http: GET " + t->path + " failed: " + curl_easy_strerror(result));
        } else if (status < 200 || status > 299) {
            // Curl reports CURLE_OK for a completed exchange such as a 404, so the status needs
            // its own check.
            log::warn("http: GET " + t->path + " answered status " + std::to_string(status));
        } else {
            answers.emplace_back(std::move(t->handler), std::move(t->body));
        }
    }
    for (auto& [handler, body] : answers)
        if (handler) handler(body);
}

std::size_t CurlHttpClient::inFlight() const { return state_->transfers.size(); }

// Sleeps until a socket is ready or maxMs has passed; the handlers still wait for the next poll().
void CurlHttpClient::waitForActivity(int maxMs) {
    if (state_->multi) curl_multi_poll(state_->multi, nullptr, 0, maxMs, nullptr);
}

}  // namespace dh
