-- Benchmark: formatted appends: 200,000 sprintf calls, each appended to a line that is
-- started again at 1,000 bytes; prints the total length.
local total, line = 0, ""
for i = 0, 200000 - 1 do
  local part = string.format("%d:%05.2f;", i, i * 0.5)
  line = line .. part
  if #line > 1000 then
    total = total + #line
    line = ""
  end
end
total = total + #line
print(total)
