/*
 * Plays the network from a script: get() appends to two parallel vectors, a request and its
 * handler, and one index names both. An answered request goes from pending to queued in answer(),
 * then to delivered in poll(), which alone runs handlers. Requests are not erased, so an index
 * stays good for the client's lifetime.
 */
#include "services/scripted_http_client.h"

#include <stdexcept>
#include <utility>

namespace dh {

ScriptedHttpClient::ScriptedHttpClient(std::function<double()> clock) : clock_(std::move(clock)) {}

void ScriptedHttpClient::get(const std::string& url, Handler onAnswer) {
    requests_.push_back({url, clock_ ? clock_() : 0.0, State::pending});
    handlers_.push_back(std::move(onAnswer));
    // The request and its handler are already stored, so answer() can look up the newest index,
    // which is 0 for the first request.
    if (responder_)
        if (std::optional<std::string> body = responder_(url)) answer(requests_.size() - 1, std::move(*body));
}

void ScriptedHttpClient::poll() {
    // Handlers may send new requests (and a responder may queue their answers): those wait
    // for the next poll, as a real answer would.
    std::vector<Answer> due = std::exchange(queue_, {});
    for (Answer& a : due) {
        requests_[a.index].state = State::delivered;
        // A handler may call get() and make both vectors reallocate, so it is moved out before it
        // runs and each step indexes afresh.
        Handler handler = std::exchange(handlers_[a.index], nullptr);
        if (handler) handler(a.body);
    }
}

std::size_t ScriptedHttpClient::inFlight() const {
    std::size_t n = 0;
    for (const Request& r : requests_) n += r.state == State::pending || r.state == State::queued;
    return n;
}

std::optional<std::size_t> ScriptedHttpClient::latest(std::string_view part) const {
    // The test comes before the decrement: with 3 requests i runs 2, 1, 0, and with none the body
    // is never entered.
    for (std::size_t i = requests_.size(); i-- > 0;)
        if (requests_[i].url.find(part) != std::string::npos) return i;
    return std::nullopt;
}

int ScriptedHttpClient::count(std::string_view part) const {
    int n = 0;
    for (const Request& r : requests_) n += r.url.find(part) != std::string::npos;
    return n;
}

std::string ScriptedHttpClient::latestUrl(std::string_view part) const {
    const auto i = latest(part);
    return i ? requests_[*i].url : std::string();
}

// Both checks come before any change, so a throw leaves the request and the queue as they were.
ScriptedHttpClient::Request& ScriptedHttpClient::pendingRequest(std::size_t index, const char* what) {
    if (index >= requests_.size())
        throw std::logic_error(std::string(what) + "(): no request " + std::to_string(index));
    Request& r = requests_[index];
    if (r.state != State::pending)
        throw std::logic_error(std::string(what) + "(): request " + std::to_string(index) + " (" + r.url +
                               ") was already answered or failed");
    return r;
}

void ScriptedHttpClient::answer(std::size_t index, std::string body) {
    pendingRequest(index, "answer").state = State::queued;
    queue_.push_back({index, std::move(body)});
}

void ScriptedHttpClient::fail(std::size_t index) {
    pendingRequest(index, "fail").state = State::failed;
    handlers_[index] = nullptr;
}

}  // namespace dh
