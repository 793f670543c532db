-- Benchmark: strings built and compared through library functions: 100,000 rounds of
-- string.format, length, comparison, string.sub, string.upper and a digit test on short
-- strings; prints the counts.
local w = {[0] = "red", "green", "blue", "cyan"}
local prev, n, gt, eq, up, dig = "", 0, 0, 0, 0, 0
for i = 0, 100000 - 1 do
  local s = string.format("item%d-%s", i % 997, w[i % 4])
  n = n + #s
  if s > prev then
    gt = gt + 1
  end
  prev = s
  local t = string.sub(s, 5, 7)
  if t == "123" then
    eq = eq + 1
  end
  up = up + string.byte(string.upper(string.sub(s, 1, 1)))
  if string.find(s, "^%d", 6) then
    dig = dig + 1
  end
end
print(n .. " " .. gt .. " " .. eq .. " " .. up .. " " .. dig)
