-- Benchmark: names looked up in a string array: 1,000 part names in ascending order, 3,000
-- linear searches comparing names with == and 200,000 binary searches with strcmp, a third of
-- the keys missing; prints the hits and the sum of the positions found.
local names, fmt = {}, string.format
local n, found, pos, seed = 1000, 0, 0, 321
for i = 0, n - 1 do names[i] = fmt("R%05d", i * 7 + 3) end
for i = 1, 3000 do
  seed = (seed * 1103 + 12345) % 65536
  local key = fmt("R%05d", (seed % n) * 7 + 3 + seed % 3 // 2)
  local j = 0
  while j < n do
    if names[j] == key then break end
    j = j + 1
  end
  if j < n then
    found = found + 1
    pos = pos + j
  end
end
for i = 1, 200000 do
  seed = (seed * 1103 + 12345) % 65536
  local key = fmt("R%05d", (seed % n) * 7 + 3 + seed % 3 // 2)
  local lo, hi, mid = 0, n - 1, 0
  while lo <= hi do
    mid = (lo + hi) // 2
    local nm = names[mid]
    if nm == key then break end
    if nm < key then lo = mid + 1 else hi = mid - 1 end
  end
  if lo <= hi then
    found = found + 1
    pos = pos + mid
  end
end
print(fmt("%d %d", found, pos))
