-- Benchmark: strings sorted by a recursive quicksort: 60,000 keys made by sprintf from a linear
-- congruential generator, partitioned around the middle key with strcmp, the keys exchanged in a
-- global array; prints a checksum of the order and the first and last key.
local a = {}
local function qs(lo, hi)
  local i, j = lo, hi
  local p = a[(lo + hi) // 2]
  while i <= j do
    while a[i] < p do i = i + 1 end
    while a[j] > p do j = j - 1 end
    if i <= j then
      a[i], a[j] = a[j], a[i]
      i = i + 1
      j = j - 1
    end
  end
  if lo < j then qs(lo, j) end
  if i < hi then qs(i, hi) end
end
local n, seed, sum = 60000, 999, 0
for i = 0, n - 1 do
  seed = (seed * 1103 + 12345) % 65536
  a[i] = string.format("k%05d%03d", seed, i % 1000)
end
qs(0, n - 1)
for i = 0, n - 1 do
  sum = (sum * 31 + a[i]:byte(2) + a[i]:byte(9)) % 1000003
end
print(string.format("%d %s %s", sum, a[0], a[n - 1]))
