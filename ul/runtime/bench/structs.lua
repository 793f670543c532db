-- Benchmark: struct members in loops: 1,000 particles (position, velocity, a hit count) moved
-- 2,000 steps in a box, reflected at its walls; prints the hits and a position sum.
local n, seed, hits, sx = 1000, 777, 0, 0.0
local p = {}
for i = 0, n - 1 do
  seed = (seed * 1103 + 12345) % 65536
  p[i] = {x = seed % 100 + 0.0, y = (seed // 100) % 100 + 0.0, vx = (seed % 7) * 0.25 - 0.75,
          vy = (seed % 5) * 0.5 - 1.0, hits = 0}
end
for _ = 1, 2000 do
  for i = 0, n - 1 do
    p[i].x = p[i].x + p[i].vx
    p[i].y = p[i].y + p[i].vy
    if p[i].x < 0.0 or p[i].x > 100.0 then
      p[i].vx = -p[i].vx
      p[i].hits = p[i].hits + 1
    end
    if p[i].y < 0.0 or p[i].y > 100.0 then
      p[i].vy = -p[i].vy
      p[i].hits = p[i].hits + 1
    end
  end
end
for i = 0, n - 1 do
  hits = hits + p[i].hits
  sx = sx + p[i].x + p[i].y
end
print(string.format("%d %.3f", hits, sx))
