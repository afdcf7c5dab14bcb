/*
 * Counts answered requests and their durations, and renders them as Prometheus text. Counting uses
 * relaxed atomics without a lock, so a render during traffic may show one figure slightly ahead of
 * another. The list of extras has no such protection: add() must not overlap render() or another
 * add().
 */
#include "server/http/server_metrics.h"

#include <algorithm>
#include <cmath>

#include "wire/number_text.h"

namespace dh::server {

// requests_ takes its size from names_, so names_ must be declared first; the additional slot
// belongs to "other", appended below.
ServerMetrics::ServerMetrics(std::vector<std::string> endpoints)
    : names_(std::move(endpoints)), requests_(names_.size() + 1) {
    names_.push_back("other");
}

// Unknown endpoints share the last slot, so arbitrary request paths cannot add new label values.
std::size_t ServerMetrics::endpointIndex(std::string_view endpoint) const {
    for (std::size_t i = 0; i + 1 < names_.size(); ++i) {
        if (names_[i] == endpoint) return i;
    }
    return names_.size() - 1;
}

void ServerMetrics::count(std::string_view endpoint, int status, double milliseconds) {
    PerEndpoint& e = requests_[endpointIndex(endpoint)];
    // The search leaves out the last entry, so an unlisted status lands there and the index stays
    // in range.
    const auto at = std::find(kStatuses.begin(), kStatuses.end() - 1, status);
    e.byStatus[static_cast<std::size_t>(at - kStatuses.begin())].fetch_add(1, std::memory_order_relaxed);
    // The first bound not below the duration: a value equal to a bound belongs to it, as "le"
    // demands, and one above them all gets the final +Inf slot.
    const auto bucket = std::lower_bound(kBucketsMs.begin(), kBucketsMs.end(), milliseconds);
    buckets_[static_cast<std::size_t>(bucket - kBucketsMs.begin())].fetch_add(1, std::memory_order_relaxed);
    // Whole microseconds: 1.5 ms adds 1500, rendered as 0.0015 s.
    microsTotal_.fetch_add(static_cast<std::int64_t>(std::llround(milliseconds * 1000)), std::memory_order_relaxed);
}

void ServerMetrics::add(Extra extra) { extras_.push_back(std::move(extra)); }

std::string ServerMetrics::render() const {
    std::string out;
    out += "# HELP deadheat_requests_total Requests answered, by endpoint and status.\n";
    out += "# TYPE deadheat_requests_total counter\n";
    for (std::size_t i = 0; i < names_.size(); ++i) {
        for (std::size_t s = 0; s < kStatuses.size(); ++s) {
            const std::int64_t n = requests_[i].byStatus[s].load(std::memory_order_relaxed);
            if (n == 0) continue;
            out += "deadheat_requests_total{endpoint=\"" + names_[i] + "\",status=\"" +
                   (kStatuses[s] ? wire::formatInt(kStatuses[s]) : std::string("other")) + "\"} " +
                   wire::formatInt(n) + "\n";
        }
    }
    out += "# HELP deadheat_request_duration_seconds Time from a complete request head to its answer.\n";
    out += "# TYPE deadheat_request_duration_seconds histogram\n";
    std::int64_t cumulative = 0;
    for (std::size_t b = 0; b < buckets_.size(); ++b) {
        // Slots are stored separately but the format wants running totals: 3, 2, 1 come out as 3,
        // 5, 6.
        cumulative += buckets_[b].load(std::memory_order_relaxed);
        const std::string le = b < kBucketsMs.size() ? wire::formatDouble(kBucketsMs[b] / 1000) : "+Inf";
        out += "deadheat_request_duration_seconds_bucket{le=\"" + le + "\"} " + wire::formatInt(cumulative) + "\n";
    }
    out += "deadheat_request_duration_seconds_sum " +
           wire::formatDouble(static_cast<double>(microsTotal_.load(std::memory_order_relaxed)) / 1e6) + "\n";
    // Reuses the running total, so it equals the +Inf bucket even while requests are being
    // counted.
    out += "deadheat_request_duration_seconds_count " + wire::formatInt(cumulative) + "\n";
    for (const Extra& e : extras_) {
        out += "# HELP " + e.name + " " + e.help + "\n# TYPE " + e.name + " " + e.type + "\n";
        out += e.name + " " + wire::formatDouble(e.value()) + "\n";
    }
    return out;
}

}  // namespace dh::server
