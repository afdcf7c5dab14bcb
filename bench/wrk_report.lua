-- The figures both wrk scripts of bench/server_load.sh print when a run ends (wrk's done()); the scripts
-- load this file with dofile, relative to the repository root the benchmark runs from.

function done(summary, latency, requests)
  io.write(string.format("requests/s %.0f\n", summary.requests / (summary.duration / 1e6)))
  io.write(string.format("requests answered %d\n", summary.requests))
  for _, q in ipairs({50, 90, 99, 99.9}) do
    io.write(string.format("latency p%s %.2f ms\n", q, latency:percentile(q) / 1000))
  end
  io.write(string.format("latency max %.2f ms\n", latency.max / 1000))
  io.write(string.format("errors connect %d read %d write %d timeout %d status %d\n", summary.errors.connect,
    summary.errors.read, summary.errors.write, summary.errors.timeout, summary.errors.status))
end
