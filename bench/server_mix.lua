-- wrk script for bench/server_load.sh: the plain mix, 90 % getPlayer and 10 % buyItem of a box, over the
-- prepared players (each holds coins for every box the run can buy, so every answer is a 200 with its layout).
--
-- Arguments after "--": the players file (one device id per line, other words on the line ignored).

local players = {}

function init(args)
  for line in io.lines(args[1]) do
    local device = line:match("^(%S+)")
    if device then table.insert(players, device) end
  end
  math.randomseed(os.time() + math.floor(os.clock() * 1e6))
end

function request()
  local device = players[math.random(#players)]
  if math.random(10) == 1 then
    return wrk.format("GET", "/buyItem?text=" .. device .. ",box1")
  end
  return wrk.format("GET", "/getPlayer?text=" .. device .. ",3,no")
end

function done(summary, latency, requests)
  io.write(string.format("requests/s %.0f\n", summary.requests / (summary.duration / 1e6)))
  for _, q in ipairs({50, 90, 99, 99.9}) do
    io.write(string.format("latency p%s %.2f ms\n", q, latency:percentile(q) / 1000))
  end
  io.write(string.format("latency max %.2f ms\n", latency.max / 1000))
  io.write(string.format("errors connect %d read %d write %d timeout %d status %d\n", summary.errors.connect,
    summary.errors.read, summary.errors.write, summary.errors.timeout, summary.errors.status))
end
