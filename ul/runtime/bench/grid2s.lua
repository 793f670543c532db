-- Benchmark: a two-dimensional string array of N x N (N from the environment variable N,
-- default 150), filled from a list of words and read row-wise (lengths) and column-wise
-- (comparisons) in nested loops; a fresh array each round, as many rounds as make about 1,000,000
-- cells; prints N, the cells visited and two counts.
local words = {[0] = "alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"}
local total, hits = 0, 0

local function grid(n)
  local s = {}
  for i = 0, n - 1 do
    s[i] = {}
    for j = 0, n - 1 do
      s[i][j] = words[(i * 3 + j) % 8]
    end
  end
  for i = 0, n - 1 do
    for j = 0, n - 1 do
      total = total + #s[i][j]
    end
  end
  for j = 0, n - 1 do
    for i = 0, n - 1 do
      if s[i][j] == "delta" then
        hits = hits + 1
      end
    end
  end
end

local n = tonumber(os.getenv("N") or "") or 150
local rounds = math.max(1000000 // (n * n), 1)
for _ = 1, rounds do
  grid(n)
end
print(n .. " " .. rounds * n * n .. " " .. total .. " " .. hits)
