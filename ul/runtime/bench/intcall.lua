-- Benchmark: integer loop with function calls.
local function step(a, b) return (a * 31 + b) % 1000003 end
local acc = 1
for i = 0, 3000000 - 1 do acc = step(acc, i) end
print(acc)
