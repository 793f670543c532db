-- Benchmark: a text split at a separator: N x 160,000 words (N from the environment variable N,
-- default 1) joined with commas into one text of about N x 880 KB (table.concat), each word
-- found with string.find and taken out with string.sub; prints N, the characters split, the
-- words and a checksum of their lengths and first letters.
local n = tonumber(os.getenv("N") or "") or 1
local w = {"alpha", "be", "gamma", "delta", "epsilon", "zeta", "eta", "theta"}
local parts = {}
for i = 0, n * 160000 - 1 do
  parts[#parts + 1] = w[(i * 3) % 8 + 1]
  parts[#parts + 1] = ","
end
local text = table.concat(parts)
parts = nil
local len, start, words, sum = #text, 1, 0, 0
while start <= len do
  local pos = string.find(text, ",", start, true) or len + 1
  if pos > start then
    local t = string.sub(text, start, pos - 1)
    words = words + 1
    sum = (sum * 31 + #t + string.byte(t, 1)) % 1000003
  end
  start = pos + 1
end
print(n .. " " .. len .. " " .. words .. " " .. sum)
