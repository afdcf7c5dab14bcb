// HttpClient for tests: records each request with its virtual time; the test answers, fails or ignores it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/http_client.h"

namespace dh {

class ScriptedHttpClient : public HttpClient {
public:
    enum class State { pending, queued, delivered, failed };

    struct Request {
        std::string url;
        double time = 0;  // clock() when get() was called
        State state = State::pending;
    };

    // Answers a new request on its own: a body queues that answer, nullopt leaves it pending.
    using Responder = std::function<std::optional<std::string>(const std::string& url)>;

    explicit ScriptedHttpClient(std::function<double()> clock);

    void get(const std::string& url, Handler onAnswer) override;
    void poll() override;  // delivers the answers queued before this call, in queue order
    std::size_t inFlight() const override;

    const std::vector<Request>& requests() const { return requests_; }
    const Request& request(std::size_t index) const { return requests_.at(index); }
    // Index of the latest request whose URL contains `part`.
    std::optional<std::size_t> latest(std::string_view part) const;
    // How many requests' URLs contain `part`; the latest such URL, or empty.
    int count(std::string_view part) const;
    std::string latestUrl(std::string_view part) const;

    // Each works on a pending request only (throws std::logic_error otherwise): answer queues
    // `body` for the next poll(); fail drops the request, its handler never runs. A request
    // left alone is never answered.
    void answer(std::size_t index, std::string body);
    void fail(std::size_t index);

    void setResponder(Responder responder) { responder_ = std::move(responder); }

private:
    struct Answer {
        std::size_t index;
        std::string body;
    };

    Request& pendingRequest(std::size_t index, const char* what);

    std::function<double()> clock_;
    std::vector<Request> requests_;
    std::vector<Handler> handlers_;  // parallel to requests_; emptied once used
    std::vector<Answer> queue_;
    Responder responder_;
};

}  // namespace dh
