-- Benchmark: a one-dimensional cellular automaton: rule 110 on 3,000 cells for 600 generations
-- (each cell's next state from its neighbourhood by shift and mask), the cells in int arrays;
-- prints the living cells of the last generation and a checksum of them.
local a, b = {}, {}
local n, alive, sum = 3000, 0, 0
for i = 0, n - 1 do
  a[i] = 0
  b[i] = 0
end
a[n - 2] = 1
for t = 1, 600 do
  for i = 1, n - 2 do
    local v = a[i - 1] * 4 + a[i] * 2 + a[i + 1]
    b[i] = (110 >> v) & 1
  end
  for i = 1, n - 2 do a[i] = b[i] end
end
for i = 0, n - 1 do
  alive = alive + a[i]
  sum = (sum * 3 + a[i] * i) % 1000003
end
print(string.format("%d %d", alive, sum))
