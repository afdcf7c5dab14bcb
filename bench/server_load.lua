-- wrk script for bench/server_load.sh: a mix of the game's requests across the prepared players.
-- Each wrk thread owns every n-th player, so it can pace each player's races as the game would (one race
-- every few seconds, its reward once) without the threads sharing state.
--
-- Arguments after "--": the players file (one line per player: device id, a space, the seven rival ids).

local threadCount = 0

-- Runs in the main state once per thread: `index` becomes a global of that thread.
function setup(thread)
  thread:set("index", threadCount)
  threadCount = threadCount + 1
end

local players = {}
local lastRace = {}      -- player -> os.time() of its last saveRace
local pendingReward = {} -- player -> coins of its last race, until rewardMoney pays them

-- Weights per 100 requests: start-up reads, menu reads, race saves, transactions.
local mix = {
  {"getSeason", 4}, {"getPlayer", 12}, {"getRivals", 14}, {"findRivals", 5}, {"getTime", 10},
  {"getNames", 8}, {"getTops", 8}, {"saveRace", 12}, {"rewardMoney", 4}, {"openItem", 4},
  {"buyItem", 6}, {"saveCharacter", 4}, {"saveCar", 2}, {"rate", 1}, {"purchaseMoney", 4},
  {"purchaseBox", 1}, {"purchaseBag", 1},
}
local wheel = {}
for _, entry in ipairs(mix) do
  for _ = 1, entry[2] do table.insert(wheel, entry[1]) end
end

function init(args)
  local count = tonumber(os.getenv("WRK_THREADS") or "1")
  local n = 0
  for line in io.lines(args[1]) do
    if n % count == index then
      local device, rivals = line:match("^(%S+) (%S+)$")
      if device then table.insert(players, {device = device, rivals = rivals}) end
    end
    n = n + 1
  end
  math.randomseed(os.time() + index * 7919)
end

local function get(endpoint, text)
  if text then return wrk.format("GET", "/" .. endpoint .. "?text=" .. text) end
  return wrk.format("GET", "/" .. endpoint)
end

function request()
  local p = players[math.random(#players)]
  local endpoint = wheel[math.random(#wheel)]
  local now = os.time()
  if endpoint == "saveRace" then
    local last = lastRace[p.device]
    if last == nil or now - last >= 4 then
      lastRace[p.device] = now
      local place = math.random(8)
      local points = math.random(0, 2000)
      local placeScore = ({2000, 1000, 500})[place] or 0
      local total = 2000 + points + placeScore -- every bench race is under par
      pendingReward[p.device] = math.floor(total / 10 + 0.5)
      local start = (now - 2) * 1000
      return get("saveRace", table.concat({p.device, math.random(0, 2), place, start, 90, points, "no", "no", "no"}, ","))
    end
    endpoint = "getRivals"
  end
  if endpoint == "rewardMoney" then
    local coins = pendingReward[p.device]
    if coins then
      pendingReward[p.device] = nil
      return get("rewardMoney", p.device .. "," .. coins)
    end
    endpoint = "getTime"
  end
  if endpoint == "getSeason" or endpoint == "getTime" or endpoint == "getNames" or endpoint == "getTops" then
    return get(endpoint)
  elseif endpoint == "getPlayer" then
    return get(endpoint, p.device .. ",3,no")
  elseif endpoint == "getRivals" then
    return get(endpoint, p.rivals)
  elseif endpoint == "findRivals" then
    return get(endpoint, "0," .. p.device .. ",no")
  elseif endpoint == "openItem" then
    return get(endpoint, p.device .. ",box1," .. math.random(0, 13))
  elseif endpoint == "buyItem" then
    return get(endpoint, p.device .. "," .. (math.random(2) == 1 and "box1" or "bag"))
  elseif endpoint == "saveCharacter" then
    return get(endpoint, p.device .. ",Bench" .. math.random(100, 999) .. "," .. (math.random(2) == 1 and "m" or "f") .. ",0,0,no")
  elseif endpoint == "saveCar" then
    return get(endpoint, p.device .. ",0,4000")
  elseif endpoint == "rate" then
    return get(endpoint, p.device .. ",1")
  elseif endpoint == "purchaseMoney" then
    return get(endpoint, p.device .. "," .. math.random(4))
  else
    return get(endpoint, p.device .. ",1")
  end
end

dofile("bench/wrk_report.lua")  -- done(): the figures printed at the end
