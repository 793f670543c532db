-- Benchmark: substrings of a long text: four characters out of a string of 120,000 bytes,
-- 300,000 times (the text built by table.concat: appends would copy it each time); prints a
-- checksum.
local parts, sum = {}, 0
for i = 1, 20000 do
  parts[i] = "abcdef"
end
local text = table.concat(parts)
for i = 0, 300000 - 1 do
  local k = (i % 10007) * 11
  local t = string.sub(text, k + 1, k + 4)
  sum = (sum * 31 + t:byte(1) + t:byte(4)) % 1000003
end
print(#text .. " " .. sum)
