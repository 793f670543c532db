-- Benchmark: string building, one long run: 200,000 rounds of two appends to one string that is
-- started again whenever it passes 4,000 bytes; prints the total length built.
local total, s = 0, ""
for i = 0, 200000 - 1 do
  s = s .. "abc"
  s = s .. "d"
  if #s > 4000 then
    total = total + #s
    s = ""
  end
end
total = total + #s
print(total)
