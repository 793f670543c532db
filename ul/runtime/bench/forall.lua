-- Benchmark: forall over a layout index: 300,000 walks over the figures of the layout "board" of
-- the test layout (ullay -w), here a list of records with the same values (lengths in internal
-- units of 1/960 inch, read in metres), reading four fields and the name of each; prints the
-- sums.
local units = 37795.27559055118
local function fig(typ, layer, x, y, name)
  return {TYP = typ, LAYER = layer, X = x / units, Y = y / units, NAME = name}
end
local figs = {
  fig(7, -16384, 0, 0, "via1"), fig(1, -2, 0, 0, ""), fig(3, -16384, 2000, 3000, "ic1"),
  fig(3, -16384, 5000, 3000, "ic2"), fig(1, 768, 6000, 500, ""), fig(1, 0, 100, 5000, ""),
  fig(5, 0, 300, 400, "Hello"), fig(6, 0, 7000, 7000, ""), fig(4, 0, 1000, 1000, ""),
  fig(4, 0, 8000, 1000, ""), fig(2, 0, 1000, 1000, ""), fig(2, 0, 1200, 1012, ""),
}
local n, s, k = 0, 0.0, 0
for _ = 1, 300000 do
  for _, f in ipairs(figs) do
    n = (n + f.TYP * 3 + f.LAYER + 20000) % 1000003
    s = s + f.X + f.Y
    if f.NAME == "ic1" then
      k = k + 1
    end
  end
end
print(string.format("%d %.6f %d", n, s, k))
