-- Benchmark: numeric work on two-dimensional double arrays: the product of two 180 x 180
-- matrices filled from a linear congruential generator; prints the trace and a corner.
local n, seed, tr = 180, 4711, 0.0
local a, b, c = {}, {}, {}
for i = 0, n - 1 do
  a[i], b[i], c[i] = {}, {}, {}
  for j = 0, n - 1 do
    seed = (seed * 1103 + 12345) % 65536
    a[i][j] = seed / 65536.0
    seed = (seed * 1103 + 12345) % 65536
    b[i][j] = seed / 65536.0 - 0.5
  end
end
for i = 0, n - 1 do
  for j = 0, n - 1 do
    local s = 0.0
    for k = 0, n - 1 do
      s = s + a[i][k] * b[k][j]
    end
    c[i][j] = s
  end
end
for i = 0, n - 1 do
  tr = tr + c[i][i]
end
print(string.format("%.6f %.6f", tr, c[n - 1][0]))
