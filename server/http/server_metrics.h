// The operator's figures of one server process, in the Prometheus text format at /metrics: requests by endpoint
// and status, a latency histogram, and what the transport and the storage's writer report.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dh::server {

class ServerMetrics {
public:
    // `endpoints`: the names requests are counted by; anything else counts as "other".
    explicit ServerMetrics(std::vector<std::string> endpoints);

    // Lock-free: called on every request by any worker thread.
    void count(std::string_view endpoint, int status, double milliseconds);

    // Extra gauges and counters read when /metrics is asked: name, help text, type ("gauge"/"counter"), value.
    struct Extra {
        std::string name;
        std::string help;
        std::string type;
        std::function<double()> value;
    };
    void add(Extra extra);

    std::string render() const;

private:
    static constexpr std::array<int, 10> kStatuses = {200, 400, 403, 404, 405, 409, 429, 500, 503, 0};  // 0 other
    static constexpr std::array<double, 12> kBucketsMs = {0.5, 1, 2, 5, 10, 20, 50, 100, 250, 500, 1000, 5000};

    struct PerEndpoint {
        std::array<std::atomic<std::int64_t>, kStatuses.size()> byStatus{};
    };

    std::size_t endpointIndex(std::string_view endpoint) const;

    std::vector<std::string> names_;  // names_.back() = "other"
    std::vector<PerEndpoint> requests_;
    std::array<std::atomic<std::int64_t>, kBucketsMs.size() + 1> buckets_{};  // last: above every bucket
    std::atomic<std::int64_t> microsTotal_{0};
    std::vector<Extra> extras_;
};

}  // namespace dh::server
