-- Benchmark: bubble sort of 3,000 ints from a linear congruential generator; prints a checksum.
local n, seed, sum = 3000, 12345, 0
local a = {}
for i = 0, n - 1 do
  seed = (seed * 1103 + 12345) % 65536
  a[i] = seed
end
for i = 0, n - 2 do
  for j = 0, n - 2 - i do
    if a[j] > a[j + 1] then
      local t = a[j]
      a[j] = a[j + 1]
      a[j + 1] = t
    end
  end
end
for i = 0, n - 1 do sum = (sum * 31 + a[i]) % 1000003 end
print(string.format("%d %d %d", a[0], a[n - 1], sum))
