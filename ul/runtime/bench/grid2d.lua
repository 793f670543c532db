-- Benchmark: a two-dimensional double array of N x N (N from the environment variable N,
-- default 240), filled and read row-wise and column-wise in nested loops; a fresh array each
-- round, as many rounds as make about 3,000,000 cells; prints N, the cells visited and two sums.
local rowsum, colsum = 0.0, 0.0

local function grid(n)
  local a = {}
  for i = 0, n - 1 do
    a[i] = {}
    for j = 0, n - 1 do
      a[i][j] = i * 0.5 + j * 0.25
    end
  end
  for i = 0, n - 1 do
    for j = 0, n - 1 do
      rowsum = rowsum + a[i][j]
    end
  end
  for j = 0, n - 1 do
    for i = 0, n - 1 do
      colsum = colsum * 0.5 + a[i][j]
    end
  end
end

local n = tonumber(os.getenv("N") or "") or 240
local rounds = math.max(3000000 // (n * n), 1)
for _ = 1, rounds do
  grid(n)
end
print(string.format("%d %d %.3f %.6f", n, rounds * n * n, rowsum, colsum))
