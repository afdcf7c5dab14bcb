// The plain HTTP client's answer reader on any bytes: whatever comes, the body stays within its
// cap, and the outcome (done or failed, status, body) is the same whether the bytes arrive at
// once or in pieces. The first byte picks the piece sizes.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "services/http_answer_reader.h"

using namespace dh;

namespace {

constexpr std::size_t kMaxHeader = 512;
constexpr std::size_t kMaxBody = 256;

struct Outcome {
    HttpAnswerReader::Result result;
    int status;
    std::string body;
};

Outcome read(std::string_view bytes, std::size_t piece) {
    HttpAnswerReader reader(kMaxHeader, kMaxBody);
    HttpAnswerReader::Result r = HttpAnswerReader::Result::more;
    for (std::size_t at = 0; at < bytes.size() && r == HttpAnswerReader::Result::more; at += piece)
        r = reader.feed(bytes.substr(at, piece));
    if (r == HttpAnswerReader::Result::more) r = reader.close();
    FUZZ_CHECK(r != HttpAnswerReader::Result::more);  // a closed connection always ends the answer
    FUZZ_CHECK(reader.body().size() <= kMaxBody);
    if (r == HttpAnswerReader::Result::done) FUZZ_CHECK(reader.status() >= 100 && reader.status() <= 999);
    if (r == HttpAnswerReader::Result::failed) FUZZ_CHECK(!reader.error().empty());
    return {r, reader.status(), r == HttpAnswerReader::Result::done ? reader.body() : std::string()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 7;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Outcome whole = read(bytes, bytes.size() + 1);
    const Outcome pieces = read(bytes, piece);
    FUZZ_CHECK(whole.result == pieces.result);
    if (whole.result == HttpAnswerReader::Result::done) {
        FUZZ_CHECK(whole.status == pieces.status);
        FUZZ_CHECK(whole.body == pieces.body);
    }
    return 0;
}
