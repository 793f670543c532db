-- Benchmark: string building.
local n = 0
for i = 0, 200000 - 1 do
  local s = "item"
  s = s .. "-"
  s = s .. "x"
  n = n + #s
end
print(n)
