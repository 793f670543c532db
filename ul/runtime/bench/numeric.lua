-- Benchmark: double-precision numeric kernel (series for pi and a trig sum).
local sum, t, sign = 0.0, 0.0, 1.0
for i = 0, 2000000 - 1 do
  sum = sum + sign / (2.0 * i + 1.0)
  sign = -sign
  t = t + math.sin(i * 0.001) * math.cos(i * 0.001)
end
print(string.format("%.6f %.6f", 4.0 * sum, t))
