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

dofile("bench/wrk_report.lua")  -- done(): the figures printed at the end
