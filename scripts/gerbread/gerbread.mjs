// gerbread: Gerber and Excellon files read by two independent readers, gerbv and tracespace's
// parser and plotter (installed into node_modules/ beside this file by scripts/deps.sh), and
// what each of them makes of a file, in millimetres:
//
//   node gerbread.mjs [options] FILE...
//
// For every file it prints one line per reader:
//   <reader> <file>: <kind> extent <x0> <y0> <x1> <y1> holes <n>
// (kind "drill" or "gerber" as tracespace tells them apart; the extent is the box of everything
// drawn, with stroke widths and flash sizes; holes are the round flashes of a drill file), then
// compares the two readers: the same extent within 0.01 mm and, for drill files, the same holes,
// each matched by its place within 0.001 mm with a diameter within 0.001 mm. Options:
//   --list          also print every hole ("hole <x> <y> <diameter>") of both readers
//   --layout FILE   compare with the layout too: FILE holds lines "hole x y d" (the layout's
//                   drill holes), "outline x0 y0 x1 y1" (its board outline), "copper n x0 y0
//                   x1 y1" (the copper box of signal layer n, from 1); the files are placed
//                   onto the layout by the shift that matches the holes' centre, then every
//                   hole of the drill files must lie on a layout hole (within 0.00254 mm, the
//                   step of the 2.4 inch format by which the files round the layout, its
//                   diameter at most the layout's and at least the layout's less --drilltol),
//                   every layout hole must be in a drill file, the profile file's extent must
//                   be the outline's grown by at most its stroke (0.01 mm slack) and each copper
//                   file's extent the copper box of its layer (0.01 mm, the layer from the file
//                   function "Copper,L<k>", numbered from the top)
//   --drilltol MM   the drill tool tolerance by which the drill files merge diameters (0.1)
//   --gerbv PATH    the gerbv program (default /usr/bin/gerbv)
// gerbv must read every file without an error or warning. Two kinds of file neither reader can
// read as written are stated on a line "EXCEPTION <file>: <reason>" and not compared (every
// other complaint of gerbv on them still counts):
//   rout data (Excellon router paths: "CP,n,d" tools, G00/G01/G02/G03/G32 with M15/M16):
//     gerbv 2.9 has no rout mode (each rout code "Unsupported", the "CP" tool undefined) and
//     tracespace 5 does not know "CP" tool definitions; neither draws a router path;
//   standard Gerber (RS-274D, no "%" parameter block, so no "%FS" statement): the format and the
//     apertures are not in the file but in the plotter's aperture table (written apart), so no
//     reader can size its draws.
// Exit code 0 when all agree, 1 when a reader failed or a comparison is off (each on a line
// starting "MISMATCH"), 2 on usage.
import {spawnSync} from 'node:child_process'
import {mkdtempSync, readFileSync, rmSync} from 'node:fs'
import {tmpdir} from 'node:os'
import {basename, join} from 'node:path'

import {parse} from '@tracespace/parser'
import {plot} from '@tracespace/plotter'

const HOLE_TOL = 0.001 // mm
// A hole of the files against the layout's: within one step of the 2.4 inch format (0.0001 inch),
// by which the files round the layout's coordinates.
const LAYOUT_HOLE_TOL = 0.00254 // mm
const EXTENT_TOL = 0.01 // mm
// gerbv's picture: a window of 40 by 40 inches from (-20, -20) inches at 7200 units per inch,
// so that the 1/256 unit steps of its vector output are 0.014 micrometres.
const GV_ORIGIN = -20
const GV_SIZE = 40
const GV_DPI = 7200

// ---- Boxes and curves --------------------------------------------------------------------

const emptybox = () => [Infinity, Infinity, -Infinity, -Infinity]
const isempty = b => !(b[0] <= b[2])
function addpoint(b, x, y) {
  b[0] = Math.min(b[0], x)
  b[1] = Math.min(b[1], y)
  b[2] = Math.max(b[2], x)
  b[3] = Math.max(b[3], y)
}
function addbox(b, c) {
  if (isempty(c)) return
  addpoint(b, c[0], c[1])
  addpoint(b, c[2], c[3])
}
const grow = (b, d) => (isempty(b) ? b : [b[0] - d, b[1] - d, b[2] + d, b[3] + d])

// The extremes of one coordinate of a cubic Bezier curve: its ends and where its derivative
// is zero inside (0, 1).
function cubicrange(p0, p1, p2, p3) {
  const vals = [p0, p3]
  const a = -p0 + 3 * p1 - 3 * p2 + p3
  const b = 2 * (p0 - 2 * p1 + p2)
  const c = p1 - p0
  const ts = []
  if (Math.abs(a) < 1e-12) {
    if (Math.abs(b) > 1e-12) ts.push(-c / b)
  } else {
    const disc = b * b - 4 * a * c
    if (disc >= 0) {
      const s = Math.sqrt(disc)
      ts.push((-b + s) / (2 * a), (-b - s) / (2 * a))
    }
  }
  for (const t of ts)
    if (t > 0 && t < 1) {
      const u = 1 - t
      vals.push(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3)
    }
  return [Math.min(...vals), Math.max(...vals)]
}

// ---- gerbv: its vector picture (SVG) ------------------------------------------------------

// The box of an SVG path (commands M, L, C, Z as cairo writes them) under the matrix m.
function pathbox(d, m) {
  const nums = d.match(/[MLCZ]|-?[0-9.]+(?:e-?[0-9]+)?/g) || []
  const b = emptybox()
  const map = (x, y) => [m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]]
  let cur = null
  let start = null
  for (let i = 0; i < nums.length; ) {
    const op = nums[i++]
    if (op === 'M' || op === 'L') {
      cur = map(+nums[i], +nums[i + 1])
      i += 2
      if (op === 'M') start = cur
      addpoint(b, cur[0], cur[1])
    } else if (op === 'C') {
      const p1 = map(+nums[i], +nums[i + 1])
      const p2 = map(+nums[i + 2], +nums[i + 3])
      const p3 = map(+nums[i + 4], +nums[i + 5])
      i += 6
      const [x0, x1] = cubicrange(cur[0], p1[0], p2[0], p3[0])
      const [y0, y1] = cubicrange(cur[1], p1[1], p2[1], p3[1])
      addpoint(b, x0, y0)
      addpoint(b, x1, y1)
      cur = p3
    } else if (op === 'Z') {
      cur = start
    }
  }
  return b
}

// gerbv's reading of file: its complaints (the lines of its messages that are errors or
// warnings) and the boxes of what it drew, in millimetres.
function readgerbv(gerbv, file, work) {
  const svg = join(work, basename(file) + '.svg')
  const r = spawnSync(
    gerbv,
    ['-x', 'svg', '-B', '0', '-D', String(GV_DPI), '-O', `${GV_ORIGIN}x${GV_ORIGIN}`,
      '-W', `${GV_SIZE}x${GV_SIZE}`, '-o', svg, file],
    {encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], timeout: 120000}
  )
  if (r.status !== 0) return {error: `gerbv failed (${r.status ?? r.signal}): ${(r.stderr || '').trim()}`}
  const complaints = `${r.stdout}\n${r.stderr}`
    .split('\n')
    .filter(l => /CRITICAL|WARNING|ERROR|Could not|nable to/i.test(l))
    .map(l => l.replace(/^.*\*\*: [0-9:.]+: /, ''))
  let text
  try {
    text = readFileSync(svg, 'utf8')
  } catch (e) {
    return {error: `gerbv wrote no picture: ${e.message}`}
  }
  const shapes = []
  const attr = (el, name) => {
    const a = new RegExp(`\\s${name}="([^"]*)"`).exec(el)
    return a ? a[1] : ''
  }
  for (const el of text.match(/<path\s[^>]*>/g) || []) {
    const style = attr(el, 'style')
    const matrix = /matrix\(([^)]*)\)/.exec(attr(el, 'transform'))
    const m = matrix ? matrix[1].split(/[\s,]+/).map(Number) : [1, 0, 0, 1, 0, 0]
    let b = pathbox(attr(el, 'd'), m)
    const sw = /stroke-width:([0-9.e-]+)/.exec(style)
    const stroked = /fill:none/.test(style)
    if (stroked && sw) b = grow(b, (+sw[1] * Math.abs(m[0])) / 2)
    // picture units to millimetres, y upwards
    const tomm = v => v / GV_DPI * 25.4
    shapes.push({
      stroked,
      box: [
        tomm(b[0]) + GV_ORIGIN * 25.4,
        (GV_ORIGIN + GV_SIZE) * 25.4 - tomm(b[3]),
        tomm(b[2]) + GV_ORIGIN * 25.4,
        (GV_ORIGIN + GV_SIZE) * 25.4 - tomm(b[1]),
      ],
    })
  }
  return {complaints, shapes}
}

// ---- tracespace ---------------------------------------------------------------------------

// tracespace's reading of file: kind, extent and holes in millimetres, and the file function.
function readtracespace(file) {
  let text
  try {
    text = readFileSync(file, 'utf8')
  } catch (e) {
    return {error: `cannot read the file: ${e.message}`}
  }
  let tree
  let image
  try {
    tree = parse(text)
    image = plot(tree)
  } catch (e) {
    return {error: `tracespace failed: ${e.message}`}
  }
  const k = image.units === 'in' ? 25.4 : 1
  const extent = image.size.length === 4 ? image.size.map(v => v * k) : emptybox()
  const holes = []
  if (tree.filetype === 'drill')
    for (const c of image.children)
      if (c.type === 'imageShape' && c.shape.type === 'circle')
        holes.push({x: c.shape.cx * k, y: c.shape.cy * k, d: 2 * c.shape.r * k})
  const fn = /(?:%|G04 #@! )TF\.FileFunction,([^*]*)\*/.exec(text)
  return {kind: tree.filetype, extent, holes, function: fn ? fn[1] : '', text}
}

// ---- Files no reader reads as written ------------------------------------------------------

// What gerbv says on such a file because of what it is.
const ROUT_COMPLAINTS = new RegExp(
  [
    'Unsupported (?:G0[0-3]|G3[23]|G4[0-2]|M1[4-7]) ',
    "Undefined code 'C' \\(0x43\\) found in header",
    'Unrecognised string "CP,',
    'Tool [0-9]+ used without being defined',
    'Setting a default size of',
  ].join('|')
)
const RS274D_COMPLAINTS =
  /Most likely found a RS-274D file|Missing format in file|Missing apertures\/drill sizes|Undefined aperture number called out|Found undefined D code/

// The exception of file text, or null: its reason and the complaints gerbv makes because of it.
function exception(kind, text) {
  if (kind === 'drill' && /^CP,[0-9]+,/m.test(text))
    return {
      reason:
        'rout data: gerbv has no rout mode (G00..G03, G32, G40..G42, M15, M16 unsupported, the ' +
        '"CP" router tool undefined) and tracespace does not know "CP" tool definitions; ' +
        'neither reader draws router paths, so they are not compared',
      complaints: ROUT_COMPLAINTS,
    }
  // Standard Gerber has no parameter block at all: extended Gerber without "%FS" is compared
  // (and fails on gerbv's "Missing format").
  if (kind === 'gerber' && !/%/.test(text))
    return {
      reason:
        'standard Gerber (RS-274D): format and apertures are in the aperture table written ' +
        'apart, not in the file, so no reader sizes its draws; not compared',
      complaints: RS274D_COMPLAINTS,
    }
  return null
}

// ---- Comparisons --------------------------------------------------------------------------

const fmt = v => (Number.isFinite(v) ? v.toFixed(4) : 'none')
const boxtext = b => (isempty(b) ? 'empty' : b.map(fmt).join(' '))
function boxesnear(a, b, tol) {
  if (isempty(a) || isempty(b)) return isempty(a) && isempty(b)
  return a.every((v, i) => Math.abs(v - b[i]) <= tol)
}

// Matches every hole of a with its own hole of b at the same place (within tol); the first
// difference as text, or ''. sizeok(ha, hb) judges the diameters.
function matchholes(a, b, tol, sizeok, what) {
  if (a.length !== b.length) return `${what}: ${a.length} holes against ${b.length}`
  const key = h => `${Math.round(h.x / 0.01)},${Math.round(h.y / 0.01)}`
  const cells = new Map()
  for (const h of b)
    for (let dx = -1; dx <= 1; dx++)
      for (let dy = -1; dy <= 1; dy++) {
        const k = `${Math.round(h.x / 0.01) + dx},${Math.round(h.y / 0.01) + dy}`
        if (!cells.has(k)) cells.set(k, [])
        cells.get(k).push(h)
      }
  const used = new Set()
  for (const h of a) {
    const cand = (cells.get(key(h)) || []).filter(
      g => !used.has(g) && Math.abs(g.x - h.x) <= tol && Math.abs(g.y - h.y) <= tol && sizeok(h, g)
    )
    if (!cand.length)
      return `${what}: no counterpart of the hole at ${fmt(h.x)} ${fmt(h.y)} diameter ${fmt(h.d)}`
    used.add(cand[0])
  }
  return ''
}

// ---- Main ---------------------------------------------------------------------------------

function usage() {
  process.stderr.write(
    'usage: node gerbread.mjs [--list] [--layout FILE] [--drilltol MM] [--gerbv PATH] FILE...\n'
  )
  process.exit(2)
}

const args = process.argv.slice(2)
let list = false
let layoutfile = ''
let drilltol = 0.1
let gerbv = '/usr/bin/gerbv'
const files = []
while (args.length) {
  const a = args.shift()
  if (a === '--list') list = true
  else if (a === '--layout') layoutfile = args.shift() ?? usage()
  else if (a === '--drilltol') drilltol = Number(args.shift() ?? usage())
  else if (a === '--gerbv') gerbv = args.shift() ?? usage()
  else if (a.startsWith('--')) usage()
  else files.push(a)
}
if (!files.length || !Number.isFinite(drilltol)) usage()

const work = mkdtempSync(join(tmpdir(), 'gerbread-'))
let bad = 0
const mismatch = text => {
  bad++
  console.log(`MISMATCH ${text}`)
}
const read = []
let exceptions = 0
try {
  for (const file of files) {
    const ts = readtracespace(file)
    const gv = readgerbv(gerbv, file, work)
    const name = basename(file)
    if (ts.error) mismatch(`${name}: ${ts.error}`)
    if (gv.error) mismatch(`${name}: ${gv.error}`)
    if (ts.error || gv.error) continue
    const ex = exception(ts.kind, ts.text)
    for (const c of gv.complaints)
      if (!ex || !ex.complaints.test(c)) mismatch(`${name}: gerbv: ${c}`)
    if (ex) {
      exceptions++
      console.log(`EXCEPTION ${name}: ${ex.reason}`)
      continue
    }
    const gvextent = emptybox()
    for (const s of gv.shapes) addbox(gvextent, s.box)
    const gvholes =
      ts.kind === 'drill'
        ? gv.shapes
            .filter(s => !s.stroked)
            .map(s => ({x: (s.box[0] + s.box[2]) / 2, y: (s.box[1] + s.box[3]) / 2, d: s.box[2] - s.box[0]}))
        : []
    console.log(`gerbv ${name}: ${ts.kind} extent ${boxtext(gvextent)} holes ${gvholes.length}`)
    console.log(`tracespace ${name}: ${ts.kind} extent ${boxtext(ts.extent)} holes ${ts.holes.length}`)
    if (list)
      for (const [r, hs] of [['gerbv', gvholes], ['tracespace', ts.holes]])
        for (const h of hs) console.log(`${r} ${name}: hole ${fmt(h.x)} ${fmt(h.y)} ${fmt(h.d)}`)
    if (!boxesnear(gvextent, ts.extent, EXTENT_TOL))
      mismatch(`${name}: extent ${boxtext(gvextent)} (gerbv) against ${boxtext(ts.extent)} (tracespace)`)
    const m = matchholes(gvholes, ts.holes, HOLE_TOL, (a, b) => Math.abs(a.d - b.d) <= HOLE_TOL,
      `${name} gerbv against tracespace`)
    if (m) mismatch(m)
    read.push({name, kind: ts.kind, function: ts.function, extent: ts.extent, holes: ts.holes})
  }
  if (layoutfile) comparelayout(read, readFileSync(layoutfile, 'utf8'), drilltol, mismatch)
} finally {
  rmSync(work, {recursive: true, force: true})
}
const stated = exceptions ? `, ${exceptions} not compared (EXCEPTION above)` : ''
console.log(
  bad ? `${bad} mismatches` : `${files.length - exceptions} files: both readers agree${stated}`
)
process.exit(bad ? 1 : 0)

// The files as read against the layout's listing; each mismatch goes to report (which counts it).
function comparelayout(read, listing, drilltol, report) {
  const before = bad
  const lay = {holes: [], outline: emptybox(), copper: new Map()}
  for (const line of listing.split('\n')) {
    const w = line.trim().split(/\s+/)
    if (w[0] === 'hole') lay.holes.push({x: +w[1], y: +w[2], d: +w[3]})
    else if (w[0] === 'outline') lay.outline = w.slice(1, 5).map(Number)
    else if (w[0] === 'copper') lay.copper.set(+w[1], w.slice(2, 6).map(Number))
  }
  const holes = read.filter(r => r.kind === 'drill').flatMap(r => r.holes)
  if (!holes.length || !lay.holes.length) {
    report(`layout: ${holes.length} holes in the drill files, ${lay.holes.length} in the layout`)
    return
  }
  // The shift from the layout onto the files: the difference of the holes' centres.
  const mean = (hs, k) => hs.reduce((s, h) => s + h[k], 0) / hs.length
  const sx = mean(holes, 'x') - mean(lay.holes, 'x')
  const sy = mean(holes, 'y') - mean(lay.holes, 'y')
  const shifted = lay.holes.map(h => ({x: h.x + sx, y: h.y + sy, d: h.d}))
  const m = matchholes(holes, shifted, LAYOUT_HOLE_TOL,
    (f, l) => f.d <= l.d + HOLE_TOL && f.d >= l.d - drilltol - HOLE_TOL, 'drill files against the layout')
  if (m) report(m)
  const shift = b => (isempty(b) ? b : [b[0] + sx, b[1] + sy, b[2] + sx, b[3] + sy])
  const ncopper = Math.max(0, ...lay.copper.keys())
  for (const r of read) {
    if (r.function.startsWith('Profile') && isempty(lay.outline)) {
      console.log(`${r.name}: the layout has no board outline, the profile not compared`)
    } else if (r.function.startsWith('Profile')) {
      const o = shift(lay.outline)
      const ok = !isempty(o) && !isempty(r.extent) &&
        r.extent.every((v, i) => {
          const d = i < 2 ? o[i] - v : v - o[i] // how far the file reaches beyond the outline
          return d >= -EXTENT_TOL && d <= 1 + EXTENT_TOL
        }) &&
        Math.abs((o[0] - r.extent[0]) - (r.extent[2] - o[2])) <= EXTENT_TOL &&
        Math.abs((o[1] - r.extent[1]) - (r.extent[3] - o[3])) <= EXTENT_TOL
      if (!ok) report(`${r.name}: profile extent ${boxtext(r.extent)} against the outline ${boxtext(o)}`)
      else console.log(`${r.name}: the board outline ${boxtext(o)}`)
    }
    const c = /^Copper,L([0-9]+)/.exec(r.function)
    if (c) {
      const layer = ncopper - +c[1] + 1
      const box = shift(lay.copper.get(layer) ?? emptybox())
      if (!boxesnear(r.extent, box, EXTENT_TOL))
        report(`${r.name}: copper extent ${boxtext(r.extent)} against ${boxtext(box)} of signal layer ${layer}`)
      else console.log(`${r.name}: the copper of signal layer ${layer}`)
    }
  }
  if (bad === before)
    console.log(`layout: ${holes.length} holes in place with their sizes (shift ${fmt(sx)} ${fmt(sy)})`)
}
