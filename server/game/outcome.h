// What a rule or a request comes to: a value, or a refusal the transport turns into an error status.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace dh::server {

enum class Refusal {
    BadRequest,     // wrong value count, a value that does not parse or is out of its range
    UnknownPlayer,  // no record for the id given
    Refused,        // the record does not allow it (too little money, nothing left to win, …)
    Forbidden,      // switched off by configuration (purchase grants in production)
};

struct Denied {
    Refusal kind;
    std::string reason;  // short, for the access log and the error body; never holds a device id
};

template <class T>
class Outcome {
public:
    Outcome(T value) : state_(std::move(value)) {}  // NOLINT: implicit on purpose, `return record;`
    Outcome(Denied denied) : state_(std::move(denied)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    const Denied& denied() const { return std::get<1>(state_); }

private:
    std::variant<T, Denied> state_;
};

inline Denied badRequest(std::string reason) { return {Refusal::BadRequest, std::move(reason)}; }
inline Denied refused(std::string reason) { return {Refusal::Refused, std::move(reason)}; }

}  // namespace dh::server
