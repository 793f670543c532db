-- Benchmark: numeric work on two-dimensional int arrays: 60 generations of the game of life on
-- a 120 x 120 board with a border of dead cells, started from a linear congruential generator;
-- prints the living cells.
local n, seed, alive = 120, 99, 0
local g, h = {}, {}
for i = 0, n + 1 do
  g[i], h[i] = {}, {}
  for j = 0, n + 1 do
    seed = (seed * 1103 + 12345) % 65536
    g[i][j] = 0
    if i >= 1 and i <= n and j >= 1 and j <= n and seed % 3 == 0 then
      g[i][j] = 1
    end
    h[i][j] = 0
  end
end
for _ = 1, 60 do
  for i = 1, n do
    for j = 1, n do
      local s = g[i - 1][j - 1] + g[i - 1][j] + g[i - 1][j + 1] + g[i][j - 1] + g[i][j + 1] +
                g[i + 1][j - 1] + g[i + 1][j] + g[i + 1][j + 1]
      if s == 3 or (s == 2 and g[i][j] == 1) then
        h[i][j] = 1
      else
        h[i][j] = 0
      end
    end
  end
  for i = 1, n do
    for j = 1, n do
      g[i][j] = h[i][j]
    end
  end
end
for i = 1, n do
  for j = 1, n do
    alive = alive + g[i][j]
  end
end
print(alive)
