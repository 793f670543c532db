-- Benchmark: float geometry in nested loops: 20,000 points tested against a star-shaped polygon
-- of 60 corners (crossings of a ray, the point-in-polygon test), then the nearest of 300 pads
-- found for 3,000 points by their distance (sqrt); prints the inside count, the sum of the
-- nearest pads' numbers and the sum of the distances.
local px, py, qx, qy = {}, {}, {}, {}
local n, m, k, inside, sumn, sumd, seed = 60, 20000, 300, 0, 0, 0.0, 4242
local cos, sin, sqrt = math.cos, math.sin, math.sqrt
for i = 0, n - 1 do
  local r = 45.0
  if i % 2 == 0 then r = 100.0 end
  local a = i * 6.283185307179586 / n
  px[i] = r * cos(a)
  py[i] = r * sin(a)
end
for p = 0, m - 1 do
  seed = (seed * 1103 + 12345) % 65536
  local x = seed * 240.0 / 65536.0 - 120.0
  seed = (seed * 1103 + 12345) % 65536
  local y = seed * 240.0 / 65536.0 - 120.0
  local c, j = 0, n - 1
  for i = 0, n - 1 do
    if ((py[i] > y) ~= (py[j] > y)) and
        x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i] then
      c = 1 - c
    end
    j = i
  end
  inside = inside + c
end
for i = 0, k - 1 do
  seed = (seed * 1103 + 12345) % 65536
  qx[i] = seed * 200.0 / 65536.0 - 100.0
  seed = (seed * 1103 + 12345) % 65536
  qy[i] = seed * 200.0 / 65536.0 - 100.0
end
for p = 0, 2999 do
  seed = (seed * 1103 + 12345) % 65536
  local x = seed * 200.0 / 65536.0 - 100.0
  seed = (seed * 1103 + 12345) % 65536
  local y = seed * 200.0 / 65536.0 - 100.0
  local best, nearest = 1.0e30, -1
  for i = 0, k - 1 do
    local dx, dy = qx[i] - x, qy[i] - y
    local d = sqrt(dx * dx + dy * dy)
    if d < best then
      best = d
      nearest = i
    end
  end
  sumn = sumn + nearest
  sumd = sumd + best
end
print(string.format("%d %d %.4f", inside, sumn, sumd))
