-- Benchmark: a text file read line by line and its numbers parsed: N x 100,000 lines (N from
-- the environment variable N, default 1) of an int, a real and a name written with
-- string.format, read back with io.lines, the fields found with string.find, taken out with
-- string.sub and converted with tonumber; prints N, the lines read and the sums.
local n = tonumber(os.getenv("N") or "") or 1
local fh = io.open("readnum.txt", "w")
for i = 0, n * 100000 - 1 do
  fh:write(string.format("%d %.3f part%d\n", ((i % 100003) * 7919) % 100003, (i % 1000) * 0.125, i % 97))
end
fh:close()
local lines, isum, rsum = 0, 0, 0.0
for line in io.lines("readnum.txt", "L") do
  local len = #line
  local a = string.find(line, " ", 1, true)
  local b = string.find(line, " ", a + 1, true)
  isum = (isum + math.tointeger(tonumber(string.sub(line, 1, a - 1)))) % 1000003
  rsum = rsum + tonumber(string.sub(line, a + 1, b - 1))
  if len > b + 4 then
    lines = lines + 1
  end
end
os.remove("readnum.txt")
print(n .. " " .. lines .. " " .. isum .. " " .. string.format("%.3f", rsum))
