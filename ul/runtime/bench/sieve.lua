-- Benchmark: sieve of Eratosthenes up to 1,000,000; prints the number of primes.
local n, count = 1000000, 0
local flags = {}
for i = 0, n do flags[i] = 1 end
local i = 2
while i * i <= n do
  if flags[i] ~= 0 then
    for j = i * i, n, i do flags[j] = 0 end
  end
  i = i + 1
end
for k = 2, n do
  if flags[k] ~= 0 then count = count + 1 end
end
print(count)
