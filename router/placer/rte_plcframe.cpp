// The placer's call frame: call log, call-order states, error state and recovery, parameters,
// the data calls and the result take-over.
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "geo_edge.h"
#include "geo_poly.h"
#include "rte_plc_int.h"

namespace {

// Parameter ranges and defaults.
const int kParMin[8] = {1, 0, 0, 0, 0, 0, 1, 0};
// Indexed like kParMin and kParDef by the a_setpar index, so the three tables must keep the same
// order. Index 6, for example, accepts 1 to 10 and starts at 2.
const int kParMax[8] = {99, 1, 1, 1, 3, 4, 10, 4};
const int kParDef[8] = {2, 1, 1, 0, 0, 1, 2, 1};
// Entries 0 to 2 are lengths in caller units, which a placement run scales through LengthScope; 3
// and 4 are plain factors; 5 is a result that rte_autoplace overwrites, -1 until then.
const double kDistDef[6] = {24.0, 24.0, 0.0, 0.9, 0.1, -1.0};

// Largest coordinate or size inside, internal units.
const double kMaxLen = 1e9;

PlcContext g_ctx;

// Fills the parameters once. a_term leaves the flag set, so values set by the caller, even before
// a_init, carry over from job to job until rte_plcreset clears it.
void apply_defaults() {
  PlcContext &c = g_ctx;
  if (c.defaults) return;
  for (int i = 0; i < 8; ++i) c.ipar[i] = kParDef[i];
  for (int i = 0; i < 6; ++i) c.dpar[i] = kDistDef[i];
  c.defaults = 1;
}

// The job was built by placement new in memory from plc_alloc, so the destructor runs by hand
// before plc_free; a plain delete would not match. The null pointer lets plc_job build a fresh
// one.
void free_job() {
  PlcContext &c = g_ctx;
  if (c.job == nullptr) return;
  c.job->~PlcJob();
  plc_free(c.job);
  c.job = nullptr;
}

// Writes one statement to the open log; -1 when the write fails.
int log_call(const char *fmt, ...) {
  std::FILE *f = g_ctx.log;
  // Without an open log a call counts as logged, so it goes on.
  if (f == nullptr) return 0;
  va_list ap;
  va_start(ap, fmt);
  int n = std::vfprintf(f, fmt, ap);
  va_end(ap);
  // Each statement is flushed at once, so the log already holds a call while that call runs.
  // clearerr keeps one failed write from failing later calls through ferror.
  if (n < 0 || std::fflush(f) != 0 || std::ferror(f)) {
    std::clearerr(f);
    return -1;
  }
  return 0;
}

// Runs the work of a call under the recovery point: a fault becomes the error state and -1.
template <class F>
int frame(F &&work) {
  PlcContext &c = g_ctx;
  // Detail stays 0 for the allocation exceptions, which carry no detail of their own. Exception
  // types not caught below pass on to the caller.
  int kind, detail = 0;
  try {
    return work();
  } catch (const PlcFault &f) {
    kind = f.kind;
    detail = f.detail;
  } catch (const std::bad_alloc &) {
    kind = RTE_PLCERR_NOMEM;
  } catch (const std::length_error &) {
    kind = RTE_PLCERR_NOMEM;
  }
  c.kind = kind;
  c.detail = detail;
  // The flag stays up until a_term or rte_plcreset. Until then the checked calls fail with the
  // pending kind, which replaces the first kind in c.kind.
  c.errflag = 1;
  return -1;
}

// The call-order check: passes when (stay and state == target) or (lowest <= state < target);
// then an error pending raises 4, else the state becomes the target.
void check_order(int target, int stay, int lowest) {
  PlcContext &c = g_ctx;
  // The data calls use (3, 1, 1) and so pass in states 1 to 3; the runs use (4, 1, 2) and pass in
  // 2 to 4. After a run in state 4 a further run passes, but a new part is out of order.
  bool pass = (stay && c.state == target) || (c.state < target && c.state >= lowest);
  if (!pass) plc_fail(RTE_PLCERR_ORDER);
  if (c.errflag) plc_fail(RTE_PLCERR_PENDING);
  // Set before the call does its work: a call that fails later leaves the state advanced, with
  // errflag blocking what follows.
  c.state = target;
}

// The check of the polygon buffer calls: state 1 or more, no error pending; state unchanged.
void check_buffer() {
  PlcContext &c = g_ctx;
  if (c.state < 1) plc_fail(RTE_PLCERR_ORDER);
  if (c.errflag) plc_fail(RTE_PLCERR_PENDING);
}

void check_real(double v) {
  if (!std::isfinite(v)) plc_fail(RTE_PLCERR_ARG);
}

// A caller length scaled to internal units; beyond 1e9 (or not finite) is kind 3.
double scaled(double v) {
  check_real(v);
  double s = v * g_ctx.scale;
  // Written as a negated test so that a product that overflowed to infinity or is no number fails
  // too. With unit 1 the scale is 960, so lengths up to about 1041666.67 pass.
  if (!(std::fabs(s) <= kMaxLen)) plc_fail(RTE_PLCERR_ARG);
  return s;
}

// Closes and checks the polygon buffer: 128 malformed, 1 memory, 1001 any other refusal.
void close_buffer() {
  int r = geo_closepoly(&g_ctx.buf.w);
  if (r == 0) return;
  if (r == -1) plc_fail(RTE_PLCERR_POLY);
  if (r == -2) plc_fail(RTE_PLCERR_NOMEM);
  plc_fail(RTE_PLCERR_INTERNAL, 1001);
}

// Copies the buffer's points into an owned table and empties the buffer.
void take_buffer(PlcVec<GeoPoint> *dst) {
  GeoPointList &l = g_ctx.buf.w.list;
  // The copy comes before the clearing: if assign throws, the buffer still holds its points.
  dst->assign(l.points, l.points + l.count);
  geo_clearpoly(&l);
}

// Maps a caller part number to its slot in j.parts, or -1 when it is unknown.
int find_part(int number) {
  PlcJob &j = plc_job();
  auto it = j.partslot.find(number);
  return it == j.partslot.end() ? -1 : it->second;
}

// Room for one more record, so that the push_back after it cannot fail (the table doubles).
template <class T>
void room(PlcVec<T> &v) {
  // An empty table gets 16 places, a full one of 16 gets 32. Callers run this before they change a
  // second table, so that both stay in step.
  if (v.size() == v.capacity()) v.reserve(v.empty() ? 16 : 2 * v.size());
}

// Net slot of a caller net number, made on first use.
int net_slot(int number) {
  PlcJob &j = plc_job();
  auto it = j.netslot.find(number);
  if (it != j.netslot.end()) return it->second;
  // The slot is the size before the push_back, hence the index the new net gets.
  int slot = (int)j.nets.size();
  RtePlcNet n{};
  n.number = number;
  j.nets.push_back(n);
  j.netslot.emplace(number, slot);
  return slot;
}

// While a run converts the three length parameters to internal units; every exit restores
// the caller's values exactly.
struct LengthScope {
  double saved[3];
  LengthScope() {
    PlcContext &c = g_ctx;
    for (int i = 0; i < 3; ++i) saved[i] = c.dpar[i];
    // All three are checked before the first is changed. A throw from a constructor does not run
    // the destructor, so a value already scaled here would stay scaled.
    for (int i = 0; i < 3; ++i) {
      double s = c.dpar[i] * c.scale;
      if (!(std::fabs(s) <= kMaxLen)) plc_fail(RTE_PLCERR_ARG);
    }
    for (int i = 0; i < 3; ++i) c.dpar[i] *= c.scale;
  }
  ~LengthScope() {
    // Copied back instead of divided by the scale, which could round. Only 0 to 2 are restored, so
    // the result in dpar[5] outlives the run.
    for (int i = 0; i < 3; ++i) g_ctx.dpar[i] = saved[i];
  }
};

// Counts the hooks now running; the a_ calls return -1 while it is not 0, except for parameter
// queries. The destructor lowers it also when hook_result throws.
struct HookScope {
  HookScope() { ++g_ctx.inhook; }
  ~HookScope() { --g_ctx.inhook; }
};

void hook_result(int r) {
  if (r != 0) plc_fail(RTE_PLCERR_HOOK);
}

}  // namespace

PlcContext &plc_ctx() { return g_ctx; }

void PlcWork::release() {
  geo_clearpoly(&w.list);
  geo_freeedges(&w);
}

PlcJob &plc_job() {
  PlcContext &c = g_ctx;
  if (c.job == nullptr) {
    void *p = plc_alloc(sizeof(PlcJob));
    if (p == nullptr) plc_fail(RTE_PLCERR_NOMEM);
    c.job = new (p) PlcJob();
  }
  return *c.job;
}

// Does not return: control unwinds to the enclosing frame, so callers need no code for the case
// after it.
void plc_fail(int kind, int detail) { throw PlcFault{kind, detail}; }

void *plc_alloc(size_t size) {
  PlcContext &c = g_ctx;
  ++c.allocs;
  // Makes just the allocation with ordinal failat return null: with 3, the third since the reset
  // fails and the fourth works again. 0 turns this off.
  if (c.failat != 0 && c.allocs == c.failat) return nullptr;
  // A size of 0 asks for one byte, so that a null result means failure and nothing else.
  return std::malloc(size == 0 ? 1 : size);
}

void plc_free(void *p) { std::free(p); }

void rte_plcreset() {
  PlcContext &c = g_ctx;
  free_job();
  if (c.log != nullptr) std::fclose(c.log);
  c.buf.release();
  c.scratch.release();
  // Clearing the defaults flag matters: the parameters are zeroed below, and the next
  // apply_defaults must fill them again.
  c.state = c.kind = c.detail = c.errflag = c.defaults = 0;
  for (int &v : c.ipar) v = 0;
  for (double &v : c.dpar) v = 0;
  // 1 and not 0, so that lengths pass unchanged until a_init sets a unit.
  c.scale = c.inv = 1;
  c.log = nullptr;
  c.hooks = RtePlcHooks{};
  c.inhook = 0;
  for (double &v : c.ext) v = 0;
  c.order = 0;
  c.sx = c.sy = 0;
  c.unplaced = c.progtotal = c.progcount = c.sincereplace = 0;
  c.allocs = c.failat = 0;
  c.ontry = nullptr;
  c.plainrects = c.plainswaps = 0;
}

// --- Hooks ---

void rte_plcsethooks(const RtePlcHooks *hooks) { g_ctx.hooks = hooks ? *hooks : RtePlcHooks{}; }

void plc_progress(int kind, int total, int current, int passes, int pass) {
  if (g_ctx.hooks.progress == nullptr) return;
  HookScope s;
  hook_result(g_ctx.hooks.progress(kind, total, current, passes, pass));
}

void plc_draw(const RtePlcRect &r, int mode) {
  if (g_ctx.hooks.draw == nullptr) return;
  double k = g_ctx.inv;
  HookScope s;
  hook_result(g_ctx.hooks.draw(r.x0 * k, r.y0 * k, r.x1 * k, r.y1 * k, r.sidemask, mode));
}

int plc_abort() {
  if (g_ctx.hooks.abort == nullptr) return 0;
  int r;
  {
    HookScope s;
    r = g_ctx.hooks.abort();
  }
  // 1 asks to stop: the placement order ends early, but the result so far is still taken over. 0
  // goes on, and other values are a hook fault.
  if (r == 1) return 1;
  hook_result(r);
  return 0;
}

void plc_begin() {
  if (g_ctx.hooks.begin == nullptr) return;
  HookScope s;
  hook_result(g_ctx.hooks.begin(1));
}

void plc_store(const RtePlcPart &p) {
  if (g_ctx.hooks.store == nullptr) return;
  double k = g_ctx.inv;
  // -1 in place of the mirror state tells the host that the part has no placement.
  int mirror = (p.state & PLC_PLACED) ? p.mirror : -1;
  HookScope s;
  hook_result(g_ctx.hooks.store(p.number, p.x * k, p.y * k, p.angle, mirror, p.fixed));
}

void plc_swap(int part1, int pin1, int part2, int pin2) {
  if (g_ctx.hooks.swap == nullptr) return;
  HookScope s;
  hook_result(g_ctx.hooks.swap(part1, pin1, part2, pin2));
}

void plc_end() {
  if (g_ctx.hooks.end == nullptr) return;
  HookScope s;
  hook_result(g_ctx.hooks.end());
}

// --- Error state and log ---

int rte_plcerror(int *kind, int *detail) {
  if (kind != nullptr) *kind = g_ctx.kind;
  if (detail != nullptr) *detail = g_ctx.detail;
  return g_ctx.errflag;
}

int rte_plcsetkind(int kind) {
  if (kind != 0 && kind != RTE_PLCERR_NOMEM && kind != RTE_PLCERR_HOST1 && kind != RTE_PLCERR_HOST2)
    return -1;
  // Changes kind and detail only; errflag keeps its value, so a pending error still blocks the
  // checked calls.
  g_ctx.kind = kind;
  g_ctx.detail = 0;
  return 0;
}

int rte_aopenlog(int on, const char *path) {
  PlcContext &c = g_ctx;
  // An open log is closed first in every case, so on = 0 just closes, and a new path never leaves
  // two files open.
  if (c.log != nullptr) {
    std::fclose(c.log);
    c.log = nullptr;
  }
  if (on == 0) return 0;
  if (path == nullptr) return -1;
  c.log = std::fopen(path, "w");
  return c.log != nullptr ? 0 : -1;
}

// --- Job frame ---

int a_init(double unit, int flag) {
  if (g_ctx.inhook) return -1;
  if (log_call("status=a_init(%.16f,%d);\n", unit, flag) != 0) return -1;
  return frame([&] {
    PlcContext &c = g_ctx;
    // Passes in state 0 only: a second a_init needs an a_term between.
    check_order(1, 0, 0);
    apply_defaults();
    geo_clearpoly(&c.buf.w.list);
    // The first test also refuses a unit that is not a number. A unit of 0.5 gives a scale of 480.
    if (!(unit > 1e-20) || !std::isfinite(unit * 960)) plc_fail(RTE_PLCERR_ARG);
    c.scale = unit * 960;
    c.inv = 1 / c.scale;
    free_job();
    plc_job();
    for (double &v : c.ext) v = 0;
    return 0;
  });
}

int a_term() {
  PlcContext &c = g_ctx;
  if (c.inhook) return -1;
  if (log_call("status=a_term();\n") != 0) return -1;
  // Runs outside frame and check_order, so it also works with an error pending and is the way out
  // of that state. Without a job it reports the order kind but raises no flag, so a_init can
  // follow.
  if (c.state == 0) {
    c.kind = RTE_PLCERR_ORDER;
    c.detail = 0;
    c.errflag = 0;
    return -1;
  }
  free_job();
  c.buf.release();
  c.scratch.release();
  c.kind = c.detail = c.errflag = 0;
  c.state = 0;
  return 0;
}

// --- Parameters ---

int a_setpar(int index, int value) {
  PlcContext &c = g_ctx;
  // These values cannot clash with settings, as no minimum lies below 0. For the same reason a
  // result of -1 means failure.
  bool query = value == -1 || value == -2 || value == -3;
  if (c.inhook && !query) return -1;
  if (log_call("status=a_setpar(%d,%d);\n", index, value) != 0) return -1;
  return frame([&] {
    apply_defaults();
    if (index < 0 || index > 7) plc_fail(RTE_PLCERR_ARG);
    if (value == -1) return c.ipar[index];
    if (value == -2) return kParMin[index];
    if (value == -3) return kParMax[index];
    if (value < kParMin[index] || value > kParMax[index]) plc_fail(RTE_PLCERR_ARG);
    c.ipar[index] = value;
    return 0;
  });
}

int a_setdist(int index, double *value) {
  PlcContext &c = g_ctx;
  bool query = value != nullptr && *value == -1.0;
  if (c.inhook && !query) return -1;
  // The value is logged as an assignment because the call takes a pointer. A null pointer is not
  // logged and is refused inside the frame.
  if (value != nullptr && log_call("dist=%.16f;\nstatus=a_setdist(%d,&dist);\n", *value, index))
    return -1;
  return frame([&] {
    apply_defaults();
    if (value == nullptr || index < 0 || index > 5) plc_fail(RTE_PLCERR_ARG);
    double v = *value;
    if (v == -1.0) {
      *value = c.dpar[index];
      return 0;
    }
    check_real(v);
    if (v < -1e-20) plc_fail(RTE_PLCERR_ARG);
    if ((index == 3 || index == 4) && v > 1.01) plc_fail(RTE_PLCERR_ARG);
    // Negative values down to -1e-20 count as rounding noise and become 0.
    c.dpar[index] = v < 0 ? 0.0 : v;
    return 0;
  });
}

// --- Polygon buffer and outline ---

int a_clrpoly() {
  if (g_ctx.inhook) return -1;
  if (log_call("status=a_clrpoly();\n") != 0) return -1;
  return frame([&] {
    check_buffer();
    geo_clearpoly(&g_ctx.buf.w.list);
    return 0;
  });
}

int a_polypoint(double x, double y, int kind) {
  if (g_ctx.inhook) return -1;
  if (log_call("status=a_polypoint(%.16f,%.16f,%d);\n", x, y, kind) != 0) return -1;
  return frame([&] {
    check_buffer();
    if (kind < 0 || kind > 2) plc_fail(RTE_PLCERR_ARG);
    double sx = scaled(x), sy = scaled(y);
    int r = geo_addpoint(&g_ctx.buf.w.list, sx, sy, kind);
    if (r == -1) plc_fail(RTE_PLCERR_POLY);
    if (r == -2) plc_fail(RTE_PLCERR_NOMEM);
    if (r != 0) plc_fail(RTE_PLCERR_INTERNAL, 1000);
    return 0;
  });
}

int a_border() {
  if (g_ctx.inhook) return -1;
  if (log_call("status=a_border();\n") != 0) return -1;
  return frame([&] {
    check_order(2, 0, 1);
    close_buffer();
    PlcJob &j = plc_job();
    take_buffer(&j.outline);
    int r = geo_preppoly(&j.outwork.w, j.outline.data(), (int)j.outline.size());
    if (r == -2) plc_fail(RTE_PLCERR_NOMEM);
    if (r != 0) plc_fail(RTE_PLCERR_INTERNAL, 1001);
    // Set last: the fit test reads outwork once this is 1, so the prepared polygon must exist by
    // then.
    j.hasoutline = 1;
    return 0;
  });
}

// --- Design data ---

int a_plcpart(int part, int package, double x, double y, double angle, int mirror, int modebits,
              int state, int fixed, int equiv, double ox, double oy, double width, double height) {
  if (g_ctx.inhook) return -1;
  if (log_call("status=a_plcpart(%d,%d,%.16f,%.16f,"
               "%.16f,%d,%d,%d,%d,%d,"
               "%.16f,%.16f,%.16f,%.16f);\n",
               part, package, x, y, angle, mirror, modebits, state, fixed, equiv, ox, oy, width,
               height) != 0)
    return -1;
  return frame([&] {
    check_order(3, 1, 1);
    if (part < 0 || mirror < 0 || mirror > 1 || modebits < 0 || modebits > 31 || fixed < 0 ||
        fixed > 1)
      plc_fail(RTE_PLCERR_ARG);
    RtePlcPart p{};
    p.x = scaled(x);
    p.y = scaled(y);
    check_real(angle);
    p.angle = angle;
    p.ox = scaled(ox);
    p.oy = scaled(oy);
    p.w = scaled(width);
    p.h = scaled(height);
    PlcJob &j = plc_job();
    if (find_part(part) >= 0) plc_fail(RTE_PLCERR_DUPPART);
    p.mirror = mirror;
    p.sidemask = modebits & 7;
    p.mirropt = modebits & (PLC_ALWAYSMIR | PLC_NEVERMIR);
    p.fixed = fixed;
    p.number = part;
    p.package = package;
    p.equiv = equiv;
    p.firstpin = -1;
    p.ckind = 0;
    p.npins = 0;
    p.reserved = -1;
    p.state = (unsigned char)state;
    // Needs position, angle, mirror, offsets and size, so it comes after they are set.
    plc_boxcentre(p);
    // Must precede the emplace: if push_back failed after it, partslot would name a slot that does
    // not exist.
    room(j.parts);
    j.partslot.emplace(part, (int)j.parts.size());
    j.parts.push_back(p);
    return 0;
  });
}

int a_plcpin(int pin, int part, double dx, double dy, int net, int gate, int gequc, int gequp,
             int ggrpc, int gpnum) {
  if (g_ctx.inhook) return -1;
  if (log_call("status=a_plcpin(%d,%d,%.16f,%.16f,"
               "%d,%d,%d,%d,%d,%d);\n",
               pin, part, dx, dy, net, gate, gequc, gequp, ggrpc, gpnum) != 0)
    return -1;
  return frame([&] {
    check_order(3, 1, 1);
    if (pin < 0) plc_fail(RTE_PLCERR_ARG);
    int ps = find_part(part);
    if (ps < 0) plc_fail(RTE_PLCERR_NOPART);
    if (net < -1) plc_fail(RTE_PLCERR_ARG);
    RtePlcPin q{};
    q.dx = scaled(dx);
    q.dy = scaled(dy);
    PlcJob &j = plc_job();
    room(j.pins);
    q.net = net >= 0 ? net_slot(net) : -1;
    int slot = (int)j.pins.size();
    q.number = pin;
    q.cur = q.rec = slot;
    q.part = ps;
    q.gate = gate;
    q.gequc = gequc;
    q.gequp = gequp;
    q.ggrpc = ggrpc;
    q.gpnum = gpnum;
    RtePlcPart &p = j.parts[ps];
    // The pin goes to the head of the part's list, so the list runs against call order: slots 4
    // and then 7 give firstpin 7, next 4, until a run sorts it by net.
    q.next = p.firstpin;
    j.pins.push_back(q);
    p.firstpin = slot;
    ++p.npins;
    // Fires from the 101st pin on a part with a single side bit, unless the caller demanded
    // mirroring.
    if (p.npins > 100 && (p.sidemask == 1 || p.sidemask == 2) && !(p.mirropt & PLC_ALWAYSMIR))
      p.mirropt = PLC_NEVERMIR;
    return 0;
  });
}

int a_plcfarea(int mask) {
  if (g_ctx.inhook) return -1;
  if (log_call("status=a_plcfarea(%d);\n", mask) != 0) return -1;
  return frame([&] {
    check_order(3, 1, 1);
    close_buffer();
    if (mask < 0 || mask > 7) plc_fail(RTE_PLCERR_ARG);
    PlcJob &j = plc_job();
    j.areas.emplace_back();
    RtePlcArea &a = j.areas.back();
    // A mask of 0 is accepted, but such an area shares no side with a part and so blocks none.
    a.sidemask = mask;
    take_buffer(&a.points);
    return 0;
  });
}

int a_plcpartarea(int part, int mask) {
  if (g_ctx.inhook) return -1;
  if (log_call("status=a_plcpartarea(%d,%d);\n", part, mask) != 0) return -1;
  return frame([&] {
    check_order(3, 1, 1);
    close_buffer();
    if (find_part(part) < 0) plc_fail(RTE_PLCERR_NOPART);
    if (mask < 0 || mask > 7) plc_fail(RTE_PLCERR_ARG);
    // Part areas take no part in placement: checked, then discarded.
    geo_clearpoly(&g_ctx.buf.w.list);
    return 0;
  });
}

// --- Runs ---

void plc_takeover() {
  PlcJob &j = plc_job();
  plc_begin();
  for (const RtePlcPart &p : j.parts) plc_store(p);
  int n = (int)j.pins.size();
  for (int k = 0; k < n; ++k) {
    RtePlcPin &a = j.pins[k];
    if (a.cur == a.rec) continue;
    // Pins before k already have rec equal to cur, so the search starts after k. With cur 1, 2, 0
    // and rec 0, 1, 2, the swap at k = 0 gives rec 1, 0, 2 and the one at k = 1 gives 1, 2, 0: two
    // swaps reported. Afterwards rec matches cur, so a later run reports new changes only.
    int m = k + 1;
    while (m < n && j.pins[m].rec != a.cur) ++m;
    if (m == n) plc_fail(RTE_PLCERR_INTERNAL, 1002);
    RtePlcPin &b = j.pins[m];
    if (a.part < 0 || a.part >= (int)j.parts.size()) plc_fail(RTE_PLCERR_INTERNAL, 1003);
    if (b.part < 0 || b.part >= (int)j.parts.size()) plc_fail(RTE_PLCERR_INTERNAL, 1004);
    std::swap(a.rec, b.rec);
    plc_swap(j.parts[a.part].number, a.number, j.parts[b.part].number, b.number);
  }
  plc_end();
}

int a_autoplc(int mode, double x, double y, int *unplaced) {
  if (g_ctx.inhook) return -1;
  if (log_call("status=a_autoplc(%d,%.16f,%.16f,&noplc);\n", mode, x, y) != 0) return -1;
  return frame([&] {
    PlcContext &c = g_ctx;
    check_order(4, 1, 2);
    if (mode < 0) plc_fail(RTE_PLCERR_ARG);
    double sx = scaled(x), sy = scaled(y);
    LengthScope lengths;
    c.sx = sx;
    c.sy = sy;
    int n = 0;
    // Mode 0 uses cluster order and replaces the start point by the mean of the outline corners,
    // or by 0, 0 without an outline; 1 uses cluster order from the given point; 2 and up place by
    // size.
    rte_autoplace(mode, &n);
    // Stored before the take-over, so the caller has the count even when a hook fails there.
    if (unplaced != nullptr) *unplaced = n;
    plc_takeover();
    return 0;
  });
}

// The two swap runs: passes of part and pin swaps, then the take-over. passes < 0: as many as
// integer parameter 0 says.
static int swap_run(const char *statement, int passes) {
  if (g_ctx.inhook) return -1;
  if (log_call("%s", statement) != 0) return -1;
  return frame([&] {
    check_order(4, 1, 2);
    rte_autoswap(passes < 0 ? g_ctx.ipar[0] : passes);
    plc_takeover();
    return 0;
  });
}

int a_autoswap() { return swap_run("status=a_autoswap();\n", 1); }

// -1 selects the pass count of parameter 0, which is 2 by default, where a_autoswap makes one
// pass.
int a_multiswap() { return swap_run("status=a_multiswap();\n", -1); }
