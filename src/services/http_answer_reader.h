// Reads one HTTP/1.x answer as its bytes come: the head, then the body by its length, in
// chunks, or up to the close. Strict: a malformed status line or field, a length that does not
// add up, an encoding other than chunked, a head or body past its cap, or an answer cut short is
// a failure with a short reason. Every count is checked against the caps before anything is
// kept, and the result does not depend on how the bytes were split.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dh {

class HttpAnswerReader {
public:
    enum class Result { more, done, failed };

    HttpAnswerReader(std::size_t maxHeader, std::size_t maxBody);

    Result feed(std::string_view data);
    Result close();  // the peer closed the connection

    int status() const { return status_; }  // of the final answer (interim 1xx ones are skipped)
    std::string& body() { return body_; }
    const std::string& location() const { return location_; }
    const std::string& error() const { return error_; }

private:
    enum class Part { head, length, chunkSize, chunkData, chunkEnd, trailers, untilClose, done };

    Result fail(std::string why);
    Result step();
    bool readHead(const std::string& head);

    std::size_t maxHeader_, maxBody_;
    Part part_ = Part::head;
    std::string pending_;
    std::string body_;
    std::string location_;
    std::string error_;
    std::size_t remaining_ = 0;
    std::size_t trailerBytes_ = 0;
    int status_ = 0;
    bool closed_ = false;
    bool failed_ = false;
};

}  // namespace dh
