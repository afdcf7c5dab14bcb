// HTTP GET whose answer arrives later, on the main thread, from poll(); a failure delivers nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace dh {

class HttpClient {
public:
    using Handler = std::function<void(const std::string& body)>;

    virtual ~HttpClient() = default;

    // Starts a GET. `onAnswer` runs once, from a later poll(), with the body of a 2xx answer;
    // on an error status, a network failure or a time-out it never runs. Requests cannot be
    // cancelled; a handler that outlives its owner must check for that itself.
    virtual void get(const std::string& url, Handler onAnswer) = 0;

    // Called once per frame by the engine loop. Never blocks; runs the handlers of every answer
    // that is complete. A handler may call get(); that request is answered by a later poll().
    virtual void poll() = 0;

    // Requests sent and neither answered nor failed yet.
    virtual std::size_t inFlight() const = 0;
};

}  // namespace dh
