-- Benchmark: integer loops: the lengths of the Collatz sequences of 1 to 30,000 (a while loop
-- with a test, a division or a multiplication in every step); prints the total and the longest.
local total, longest = 0, 0
for i = 1, 30000 do
  local v, steps = i, 0
  while v ~= 1 do
    if v % 2 == 0 then
      v = v // 2
    else
      v = 3 * v + 1
    end
    steps = steps + 1
  end
  total = total + steps
  if steps > longest then longest = steps end
end
print(string.format("%d %d", total, longest))
