-- Benchmark: string building: 100,000 report lines joined from a part name, a number written by
-- sprintf and a value name with + (the lines of a list output), each line's length summed and
-- every hundredth line appended to a page; prints the sums and the page's length.
local names = {[0] = "C", "R", "L", "IC", "D"}
local total, digits, page = 0, 0, ""
for i = 0, 99999 do
  local num = string.format("%d", i)
  local line = names[i % 5] .. num .. ";" .. names[(i + 2) % 5] .. "_" .. num .. ";10k"
  total = total + #line
  digits = digits + #num
  if i % 100 == 0 then page = page .. line .. "\n" end
end
print(string.format("%d %d %d", total, digits, #page))
