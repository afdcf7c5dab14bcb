-- wrk script for bench/server_load.sh: the plain mix of server_mix.lua, each connection waiting between an
-- answer and its next request, as a phone does. The waits are drawn from an exponential distribution, so
-- that the connections do not fall into step, and their mean sets the rate the connections offer together.
--
-- Arguments after "--": the players file, then the mean wait in milliseconds.

dofile("bench/server_mix.lua")

local mixInit = init
local meanWait = 0

function init(args)
  mixInit(args)
  meanWait = tonumber(args[2] or "0")
end

-- wrk takes whole milliseconds and would drop the fraction: rounded instead, so that the mean stays.
function delay()
  return math.floor(-math.log(1 - math.random()) * meanWait + 0.5)
end
