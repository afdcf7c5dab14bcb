/*
 * Parses an HTTP answer as a state machine. feed() adds bytes to pending_, close() marks the end
 * of input, and both run step(), which takes what the current part needs from the front of
 * pending_ and moves on until it lacks bytes, finishes or fails. readHead() picks the part that
 * follows the head, and so how the body is framed. After a failure the reader stays failed.
 */
#include "services/http_answer_reader.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "services/ascii_text.h"

namespace dh {
namespace {

constexpr std::size_t kMaxChunkLine = 1024;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isTokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Tab is the one control character allowed. The unsigned cast lets bytes from 0x80 up pass; as
// negative chars they would count as below 0x20.
bool isFieldText(std::string_view s) {
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7f) return false;
    }
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

HttpAnswerReader::HttpAnswerReader(std::size_t maxHeader, std::size_t maxBody)
    : maxHeader_(maxHeader), maxBody_(maxBody) {}

HttpAnswerReader::Result HttpAnswerReader::feed(std::string_view data) {
    pending_.append(data);
    return step();
}

HttpAnswerReader::Result HttpAnswerReader::close() {
    closed_ = true;
    return step();
}

HttpAnswerReader::Result HttpAnswerReader::fail(std::string why) {
    error_ = std::move(why);
    part_ = Part::done;
    // step() tests this flag first, so a failed reader is not reported as done although part_ says
    // so.
    failed_ = true;
    return Result::failed;
}

HttpAnswerReader::Result HttpAnswerReader::step() {
    if (failed_) return Result::failed;
    // A `break` below leaves only the switch, so the next part starts at once on the bytes already
    // here. A whole answer can thus finish in one feed().
    for (;;) {
        switch (part_) {
        case Part::head: {
            const std::size_t end = pending_.find("\r\n\r\n");
            if (end == std::string::npos) {
                if (pending_.size() > maxHeader_) return fail("answer header too long");
                if (closed_) return fail(pending_.empty() ? "closed without an answer" : "answer cut short");
                return Result::more;
            }
            // The blank line counts towards the cap. With a cap of 100, an `end` of 97 makes 101
            // and fails, just as it would have failed had the bytes come one by one.
            if (end + 4 > maxHeader_) return fail("answer header too long");
            // Keeps the CRLF of the last line, so readHead() finds one at the end of each line it
            // reads.
            const std::string head = pending_.substr(0, end + 2);
            pending_.erase(0, end + 4);
            if (!readHead(head)) return Result::failed;
            break;
        }
        case Part::length: {
            // Bytes past the announced length stay in pending_ and do not reach the body. A length
            // of 0 takes nothing and is done at once.
            const std::size_t take = std::min(remaining_, pending_.size());
            body_.append(pending_, 0, take);
            pending_.erase(0, take);
            remaining_ -= take;
            if (remaining_ == 0) {
                part_ = Part::done;
                break;
            }
            if (closed_) return fail("answer cut short");
            return Result::more;
        }
        case Part::chunkSize: {
            const std::size_t eol = pending_.find("\r\n");
            if (eol == std::string::npos) {
                if (pending_.size() > kMaxChunkLine) return fail("malformed chunk");
                if (closed_) return fail("answer cut short");
                return Result::more;
            }
            const std::string_view line = std::string_view(pending_).substr(0, eol);
            std::size_t size = 0, i = 0;
            // Reads at most 16 hex digits: "1a" gives 1, then 1 * 16 + 10 = 26. Testing the cap
            // after each digit stops a huge size before it is multiplied further.
            for (; i < line.size() && i < 16; ++i) {
                const char c = asciiLower(line[i]);
                const int digit = isDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
                if (digit < 0) break;
                size = size * 16 + static_cast<std::size_t>(digit);
                if (size > maxBody_) return fail("answer too long");
            }
            // At least one digit is required, and only the end of the line, ';' or a blank may
            // follow. "1a;x" is size 26 with the extension ignored, while "1ag" is malformed.
            if (i == 0 || (i < line.size() && line[i] != ';' && line[i] != ' ' && line[i] != '\t') ||
                !isFieldText(line))
                return fail("malformed chunk");
            pending_.erase(0, eol + 2);
            // The cap covers all chunks together: 900 bytes held plus a chunk of 80 hex (128)
            // fails a cap of 1000.
            if (body_.size() + size > maxBody_) return fail("answer too long");
            remaining_ = size;
            part_ = size == 0 ? Part::trailers : Part::chunkData;
            break;
        }
        case Part::chunkData: {
            const std::size_t take = std::min(remaining_, pending_.size());
            body_.append(pending_, 0, take);
            pending_.erase(0, take);
            remaining_ -= take;
            if (remaining_ > 0) {
                if (closed_) return fail("answer cut short");
                return Result::more;
            }
            part_ = Part::chunkEnd;
            break;
        }
        case Part::chunkEnd:
            // The CRLF after the data may arrive split, so a single byte waits for its partner.
            if (pending_.size() < 2) {
                if (closed_) return fail("answer cut short");
                return Result::more;
            }
            if (pending_.compare(0, 2, "\r\n") != 0) return fail("malformed chunk");
            pending_.erase(0, 2);
            part_ = Part::chunkSize;
            break;
        case Part::trailers: {
            const std::size_t eol = pending_.find("\r\n");
            if (eol == std::string::npos) {
                if (pending_.size() > maxHeader_) return fail("answer header too long");
                if (closed_) return fail("answer cut short");
                return Result::more;
            }
            // Trailer lines are dropped unread, but their lengths add up, so many short lines
            // cannot get round the cap.
            trailerBytes_ += eol + 2;
            if (trailerBytes_ > maxHeader_) return fail("answer header too long");
            const bool last = eol == 0;
            pending_.erase(0, eol + 2);
            if (last) part_ = Part::done;
            break;
        }
        case Part::untilClose:
            // Here the close is the regular end of the body, not a cut. The sum is tested before
            // the append, so body_ stays within its cap.
            if (body_.size() + pending_.size() > maxBody_) return fail("answer too long");
            body_ += pending_;
            pending_.clear();
            if (!closed_) return Result::more;
            part_ = Part::done;
            break;
        case Part::done:
            // Bytes fed after the end collect in pending_ and change nothing in the answer.
            return Result::done;
        }
    }
}

// The status line and header fields, up to and with the last field's CRLF.
bool HttpAnswerReader::readHead(const std::string& head) {
    std::size_t at = head.find("\r\n");
    const std::string_view statusLine = std::string_view(head).substr(0, at);
    // "HTTP/1.1 200 OK": the version, a space, three digits, then a space and a reason or nothing.
    if (statusLine.size() < 12 || statusLine.substr(0, 7) != "HTTP/1." ||
        (statusLine[7] != '0' && statusLine[7] != '1') || statusLine[8] != ' ' || !isDigit(statusLine[9]) ||
        !isDigit(statusLine[10]) || !isDigit(statusLine[11]) ||
        (statusLine.size() > 12 && statusLine[12] != ' ') || !isFieldText(statusLine) || statusLine[9] == '0')
        return fail("malformed status line"), false;
    // The first digit is not '0', so the status is at least 100; '2', '0', '4' gives 204.
    status_ = (statusLine[9] - '0') * 100 + (statusLine[10] - '0') * 10 + (statusLine[11] - '0');

    // Optional, because a length of 0 means an empty body while no length can mean reading up to
    // the close.
    std::optional<std::size_t> length;
    bool chunked = false;
    for (at += 2; at < head.size();) {
        const std::size_t eol = head.find("\r\n", at);
        const std::string_view line = std::string_view(head).substr(at, eol - at);
        at = eol + 2;
        const std::size_t colon = line.find(':');
        if (colon == 0 || colon == std::string_view::npos) return fail("malformed header field"), false;
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trimmed(line.substr(colon + 1));
        // Blanks are not token characters, so a space between the name and the colon is refused.
        if (!std::all_of(name.begin(), name.end(), isTokenChar) || !isFieldText(value))
            return fail("malformed header field"), false;
        if (equalNoCase(name, "content-length")) {
            // Eighteen digits fit in 64 bits, so stoull below cannot throw.
            if (value.empty() || value.size() > 18 || !std::all_of(value.begin(), value.end(), isDigit))
                return fail("malformed content length"), false;
            const std::size_t n = std::stoull(std::string(value));
            // A repeated field is accepted only when it gives the same number.
            if (length && *length != n) return fail("malformed content length"), false;
            length = n;
        } else if (equalNoCase(name, "transfer-encoding")) {
            if (!equalNoCase(value, "chunked") || chunked) return fail("unsupported transfer encoding"), false;
            chunked = true;
        } else if (equalNoCase(name, "location")) {
            location_ = std::string(value);
        }
    }
    if (chunked && length) return fail("both a length and chunks"), false;
    if (status_ < 200) {
        // An interim answer (100 Continue) is followed by the real one; a protocol switch is not spoken.
        if (status_ == 101) return fail("protocol switch refused"), false;
        // The next head is parsed from what remains in pending_. `length` and `chunked` are
        // locals, so the interim answer's framing does not carry over.
        return true;  // stays in Part::head
    }
    // These statuses have no body, whatever the fields say, so this test must come before the
    // framing.
    if (status_ == 204 || status_ == 304) {
        part_ = Part::done;
    } else if (chunked) {
        part_ = Part::chunkSize;
    } else if (length) {
        // An oversized answer is refused on its announced length, before any of its body is
        // stored.
        if (*length > maxBody_) return fail("answer too long"), false;
        remaining_ = *length;
        part_ = Part::length;
    } else {
        part_ = Part::untilClose;
    }
    return true;
}

}  // namespace dh
