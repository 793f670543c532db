-- Benchmark: a word count over formatted words: N x 100,000 words (N from the environment
-- variable N, default 1) made with string.format and joined with blanks into one text
-- (table.concat), split again with string.find and string.sub, every third word upper-cased
-- with string.upper; counts the words, the upper-case ones and their letters; prints N, the
-- characters split, the counts and a checksum.
local n = tonumber(os.getenv("N") or "") or 1
local parts = {}
for i = 0, n * 100000 - 1 do
  parts[#parts + 1] = string.format("w%dx%d", ((i % 10007) * 7919) % 10007, i % 13)
  parts[#parts + 1] = " "
end
local text = table.concat(parts)
parts = nil
local len, start, words, upper, letters, sum = #text, 1, 0, 0, 0, 0
while start <= len do
  local pos = string.find(text, " ", start, true) or len + 1
  if pos > start then
    local w = string.sub(text, start, pos - 1)
    if words % 3 == 0 then
      w = string.upper(w)
    end
    if string.byte(w, 1) == 87 then
      upper = upper + 1
      letters = letters + #w
    end
    sum = (sum * 31 + string.byte(w, #w)) % 1000003
    words = words + 1
  end
  start = pos + 1
end
print(n .. " " .. len .. " " .. words .. " " .. upper .. " " .. letters .. " " .. sum)
