-- Benchmark: a string array sorted and shifted: 4,000 keys made by string.format from a linear
-- congruential generator, sorted by insertion (comparisons, element moves), then rotated by one
-- place 400 times (element moves); prints a checksum of the order and the first and last key.
local n, seed, sum = 4000, 12345, 0
local a = {}
for i = 0, n - 1 do
  seed = (seed * 1103 + 12345) % 65536
  a[i] = string.format("k%05d", seed)
end
for i = 1, n - 1 do
  local t = a[i]
  local j = i - 1
  while j >= 0 and a[j] > t do
    a[j + 1] = a[j]
    j = j - 1
  end
  a[j + 1] = t
end
for _ = 1, 400 do
  local t = a[0]
  for i = 0, n - 2 do
    a[i] = a[i + 1]
  end
  a[n - 1] = t
end
for i = 0, n - 1 do
  sum = (sum * 31 + a[i]:byte(2) + a[i]:byte(5)) % 1000003
end
print(sum .. " " .. a[0] .. " " .. a[n - 1])
