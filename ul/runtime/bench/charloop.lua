-- Benchmark: a text read character by character: a text of N x 60,000 bytes (N from the
-- environment variable N, default 8) of words and blanks, its blanks counted by a loop over its
-- bytes; prints N, the characters read and the count of blanks.
local n = tonumber(os.getenv("N") or "") or 8
local w = {"alpha ", "be ", "gamma ", "delta ", "epsilon ", "zeta ", "eta ", "theta "}
local parts = {}
for i = 0, 89 do
  parts[#parts + 1] = w[(i * 5) % 8 + 1]
end
local piece = string.sub(table.concat(parts), 1, 480)
parts = {}
for i = 1, n * 125 do
  parts[i] = piece
end
local text = table.concat(parts)
local len, blanks = #text, 0
for i = 1, len do
  if string.byte(text, i) == 32 then
    blanks = blanks + 1
  end
end
print(n .. " " .. len .. " " .. blanks)
