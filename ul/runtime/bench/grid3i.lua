-- Benchmark: a three-dimensional int array of N x N x N (N from the environment variable N,
-- default 30), filled and read in nested loops in both orders; a fresh array each round, as many
-- rounds as make about 3,000,000 cells; prints N, the cells visited and a checksum.
local function grid(n)
  local a, s = {}, 0
  for i = 0, n - 1 do
    a[i] = {}
    for j = 0, n - 1 do
      a[i][j] = {}
      for k = 0, n - 1 do
        a[i][j][k] = (i * 5 + j * 3 + k) % 100
      end
    end
  end
  for i = 0, n - 1 do
    for j = 0, n - 1 do
      for k = 0, n - 1 do
        s = (s + a[i][j][k]) % 1000003
      end
    end
  end
  for k = 0, n - 1 do
    for j = 0, n - 1 do
      for i = 0, n - 1 do
        s = (s * 3 + a[i][j][k]) % 1000003
      end
    end
  end
  return s
end

local n = tonumber(os.getenv("N") or "") or 30
local rounds = math.max(3000000 // (n * n * n), 1)
local sum = 0
for _ = 1, rounds do
  sum = (sum + grid(n)) % 1000003
end
print(n .. " " .. rounds * n * n * n .. " " .. sum)
