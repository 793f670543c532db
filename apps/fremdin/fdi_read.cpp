// fremdin: reading the Redac file into the model (file structure and the sections).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "fdi_line.h"
#include "utl_path.h"

// Reads a Redac file from top to bottom into the global fdi_model, which the joining and writing
// code then works on. fdi_read clears the old state, readall opens the databases and the file, and
// readfile hands over to readboard, which runs one reader per section in a fixed order. That order
// carries the data: units come before the lengths scaled by them, library parts and their indexes
// before the components, and components before the connections of their pins. A section reader
// stops at the first line that is not its own and unreads it for readboard. A failure goes up the
// chain as -1 to readall, which picks the message by fdi_model.status, and nets are built only
// after a good read.
FdiModel fdi_model;

namespace {

constexpr double kMil = 960.0 / 1000.0;        // internal units per 1/1000 inch
constexpr double kSize0 = 1.8897637795275593;  // half size of a pad of size 0 (0.05 mm)
constexpr double kPi = 3.14159265358979323846;

// File units to internal units, where dsu is the number of file units per inch: with dsu 1000 a
// value of 100 gives 96. readass refuses a dsu below 1, so there is no division by zero. Values
// are scaled as they are read, so a changed dsu does not reach lengths already stored.
double fromdsu(long v) { return static_cast<double>(v) / fdi_model.dsu * 960.0; }

// The pointer goes into the libs vector and holds only until readlib adds the next part.
FdiLibPart *libbynumber(long lnum) {
  for (FdiLibPart &l : fdi_model.libs)
    if (l.lnum == lnum) return &l;
  return nullptr;
}

// Binary search, which relies on parts being sorted by name; readcomline keeps that order when it
// inserts. The name must already be in lower case, as the stored ones are.
FdiPart *partbyname(const std::string &name) {
  auto &v = fdi_model.parts;
  auto it = std::lower_bound(v.begin(), v.end(), name,
                             [](const FdiPart &p, const std::string &n) { return p.name < n; });
  return it != v.end() && it->name == name ? &*it : nullptr;
}

// Changes ASCII letters only, whatever the locale. Component names and the words of a connection
// both pass through here, so they match regardless of case in the file.
std::string lower(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// ---- ASS --------------------------------------------------------------------------------------

struct PadLine {
  // The fields drill, dir and size2 are optional and hold -1 when missing. The field layer is set
  // only when alllayers is false.
  long code, size, shape, drill, dir, size2;
  bool alllayers;
  long layer;
};

// Half sizes and final shape of a PAD line; -1 after a line error.
int padshape(const PadLine &l, FdiPadLayer *e) {
  // Size 0 is settled before the shape check, so any shape number is accepted with it.
  if (l.size == 0) {
    *e = {kSize0, kSize0, 2};
    return 0;
  }
  if (l.shape < 0 || l.shape > 3) return fdi_stop(FDI_BADSHAPE);
  // Pad sizes are in 1/1000 inch and do not depend on dsu. For size 100 and second size 50, s is
  // 96 and s2 is 48; shape 0 with direction 1 then gets the half sizes 48 and 144, and with
  // direction 0 the same two swapped.
  double s = l.size * kMil, s2 = l.size2 * kMil;
  bool both = l.dir >= 0 && l.size2 >= 0;
  if (l.shape != 0 || !both)  // shape 0 without direction and second size: a square
    *e = {s / 2, s / 2, l.shape == 3 ? 1 : static_cast<int>(l.shape)};
  else if (l.dir == 1)
    *e = {s / 2, s + s2, 0};
  else
    *e = {s + s2, s / 2, 0};
  return 0;
}

int readpadline() {
  PadLine l;
  l.code = fdi_unsigned();
  // The code indexes fdi_model.pads below, so it must be checked first. FDI_NOVALUE is negative
  // and would pass the upper limit alone.
  if (l.code == FDI_NOVALUE || l.code > 31) return fdi_stop(FDI_BADPADC);
  std::string lw = fdi_word();
  l.alllayers = lw == "-";
  if (!l.alllayers) {
    l.layer = fdi_tonumber(lw);
    if (l.layer == FDI_NOVALUE || l.layer < 1 || l.layer > FDI_LAYERS)
      return fdi_stop(FDI_BADLAYER);
  }
  l.size = fdi_unsigned();
  l.shape = fdi_unsigned();
  if (l.size == FDI_NOVALUE || l.shape == FDI_NOVALUE) return fdi_fail(FDI_ST_SYNTAX);
  // The order of the list is the order of the fields on the line. A word that is no number counts
  // as missing.
  for (long *opt : {&l.drill, &l.dir, &l.size2}) {
    *opt = fdi_unsigned();
    if (*opt == FDI_NOVALUE) *opt = -1;
  }
  if (l.dir >= 0 && l.dir != 0 && l.dir != 1) return fdi_stop(FDI_BADDIR);
  FdiPadLayer e;
  if (padshape(l, &e) != 0) return -1;
  FdiPad &pad = fdi_model.pads[l.code];
  pad.defined = true;
  if (l.alllayers) {
    pad.all = true;
    for (FdiPadLayer &x : pad.layer) x = e;
    // The drill is stored as a radius, so 40 becomes 19.2. An explicit 0 stores -1, for which
    // writepad makes no drill record, while a missing field keeps the drill of an earlier line.
    // Only a line for all layers sets the drill.
    if (l.drill > 0) pad.drill = l.drill * kMil / 2;
    if (l.drill == 0) pad.drill = -1;
    return 0;
  }
  // Layers filled by an earlier "-" line keep their entries. Clearing the flag makes writepad
  // write the layers one by one instead of a single shape for all of them.
  pad.all = false;
  FdiPadLayer &slot = pad.layer[l.layer - 1];
  if (e.shape != 0 || (l.dir >= 0 && l.size2 >= 0))
    slot = e;
  else if (slot.shape != 0)
    return fdi_stop(FDI_REASSIGN);
  return 0;
}

int readass() {
  // Lines that begin with another word than MAX, UNI or PAD are passed over.
  while (fdi_nextline() == FDI_DATA) {
    std::string w = fdi_word();
    for (char &c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (w == "MAX") {
      long n = fdi_unsigned();
      if (n == FDI_NOVALUE) return fdi_fail(FDI_ST_SYNTAX);
      if (n < 1 || n > FDI_LAYERS) return fdi_stop(FDI_BADLAYCNT);
      fdi_model.layers = static_cast<int>(n);
    } else if (w == "UNI") {
      long n = fdi_unsigned();
      if (n == FDI_NOVALUE) return fdi_fail(FDI_ST_SYNTAX);
      if (n < 1) return fdi_stop(FDI_BADDSU);
      fdi_model.dsu = static_cast<int>(n);
    } else if (w == "PAD") {
      if (readpadline() != 0) return -1;
    }
  }
  // The loop also ends at the end of the file, where the status is still 0. Unreading then gives
  // the kind of the last line again, which matches none of the sections left, so readboard ends
  // with a syntax error.
  return fdi_model.status != 0 ? -1 : (fdi_unread(), 0);
}

// ---- LIB and IDX ------------------------------------------------------------------------------

int readlibpins(FdiLibPart *lib, long count) {
  // Pins have no names in the file and are numbered from 1 in line order. Exactly count data lines
  // must follow; a keyword among them is a syntax error.
  for (long n = 1; n <= count; n++) {
    int kind = fdi_nextline();
    if (kind < 0) return -1;
    if (kind != FDI_DATA) return fdi_fail(FDI_ST_SYNTAX);
    long x = fdi_signed(), y = fdi_signed(), pad = fdi_unsigned();
    if (x == FDI_NOVALUE || y == FDI_NOVALUE || pad == FDI_NOVALUE) return fdi_fail(FDI_ST_SYNTAX);
    if (pad > 31) return fdi_stop(FDI_BADPADC);
    lib->pins.push_back({fromdsu(x), fromdsu(y), static_cast<int>(pad), std::to_string(n)});
  }
  // The names are compared as text, so with 12 pins the order is 1, 10, 11, 12, 2 and so on.
  std::stable_sort(lib->pins.begin(), lib->pins.end(),
                   [](const FdiLibPin &a, const FdiLibPin &b) { return a.name < b.name; });
  return 0;
}

int readlib() {
  while (fdi_nextline() == FDI_DATA) {
    // Each declarator is complete before the next one starts, so the fields are taken from left to
    // right. Merging these calls into the arguments of one function call would lose that order.
    long lnum = fdi_lnumber(), w = fdi_unsigned(), h = fdi_unsigned(), count = fdi_unsigned();
    if (lnum == FDI_NOVALUE || w == FDI_NOVALUE || h == FDI_NOVALUE || count == FDI_NOVALUE)
      return fdi_fail(FDI_ST_SYNTAX);
    if (count < 1) return fdi_stop(FDI_BADPINCNT);
    // Later sections find a library part by its number alone, so the number must be unique.
    if (libbynumber(lnum) != nullptr) return fdi_stop(FDI_DBLLIB);
    FdiLibPart lib;
    lib.lnum = static_cast<int>(lnum);
    lib.width = fromdsu(w);
    lib.height = fromdsu(h);
    if (readlibpins(&lib, count) != 0) return -1;
    fdi_model.libs.push_back(std::move(lib));
  }
  return fdi_model.status != 0 ? -1 : (fdi_unread(), 0);
}

int readidx() {
  while (fdi_nextline() == FDI_DATA) {
    long lnum = fdi_lnumber(), index = fdi_unsigned();
    if (lnum == FDI_NOVALUE || index == FDI_NOVALUE) return fdi_fail(FDI_ST_SYNTAX);
    FdiLibPart *lib = libbynumber(lnum);
    if (lib == nullptr) return fdi_stop(FDI_NOIDXPART);
    // An index below 0 means none was given yet. The same index may be repeated for a part, but
    // not a different one.
    if (lib->index >= 0 && lib->index != index) return fdi_stop(FDI_DBLIDX);
    lib->index = static_cast<int>(index);
  }
  return fdi_model.status != 0 ? -1 : (fdi_unread(), 0);
}

// ---- COM --------------------------------------------------------------------------------------

// The pins of a component from the part macro of its name in the design file, else in the
// library, else from the Redac library part. -1 after a database error other than 128.
int partpins(FdiPart *part, const FdiLibPart &lib) {
  std::vector<NcvMacroPin> pins;
  int found = 0;
  // The design file goes first, so its macro wins over one of the same name in the library. A
  // negative handle is a database that is not open.
  for (DdbHandle h : {fdi_model.design, fdi_model.library}) {
    if (h < 0) continue;
    if (ncv_readmacropins(h, part->macro.c_str(), &pins) == 0) {
      found = 1;
      break;
    }
    // A missing macro only moves the search on to the next source; another database error ends the
    // reading.
    if (ddb_error.code != DDB_ERR_NOTFOUND) {
      ctl_ddberror();
      return fdi_fail(FDI_ST_STOP);
    }
  }
  if (!found)
    for (const FdiLibPin &p : lib.pins) pins.push_back({p.name, p.x, p.y});
  std::stable_sort(pins.begin(), pins.end(),
                   [](const NcvMacroPin &a, const NcvMacroPin &b) { return a.name < b.name; });
  for (const NcvMacroPin &p : pins) {
    FdiPin pin;
    pin.x = p.x;
    pin.y = p.y;
    pin.name = p.name;
    // Every pin starts in a tree of its own. fdi_joinpins depends on these numbers being unique
    // and, in its fast form, on their running up to nexttree without gaps.
    pin.tree = fdi_model.nexttree++;
    part->pins.push_back(std::move(pin));
  }
  return 0;
}

// The origin: the reference pin (smallest a + b of the rotated coordinates, first on a tie)
// lies at (x, y).
void placepart(FdiPart *part, long rot, double x, double y) {
  // A part without pins keeps this origin, since ba and bb then stay 0.
  part->ox = x;
  part->oy = y;
  part->angle = rot * kPi / 2;
  bool first = true;
  double best = 0, ba = 0, bb = 0;
  for (const FdiPin &p : part->pins) {
    // The pins are turned by rot quarter turns, so that rot 1 takes (x, y) to (-y, x). With pins
    // at (0, 0) and (96, 0) and rot 2, the second lands on (-96, 0) and has the smallest sum; for
    // x = 480 the origin becomes 576, which puts that pin at 480.
    double a = p.x, b = p.y;
    if (rot == 1) a = -p.y, b = p.x;
    if (rot == 2) a = -p.x, b = -p.y;
    if (rot == 3) a = p.y, b = -p.x;
    if (first || a + b < best) best = a + b, ba = a, bb = b, first = false;
  }
  part->ox = x - ba;
  part->oy = y - bb;
}

int readcomline() {
  std::string name = fdi_word();
  if (name.empty()) return fdi_fail(FDI_ST_SYNTAX);
  if (name.size() > FDI_NAMELEN) return fdi_fail(FDI_ST_TOOLONG);
  name = lower(name);
  // All eight numbers must be present, but n1, n2, n3 and n4 are only checked for being numbers
  // and not used further.
  long n1 = fdi_unsigned(), n2 = fdi_signed(), n3 = fdi_signed(), lnum = fdi_lnumber();
  long n4 = fdi_unsigned(), rot = fdi_unsigned(), x = fdi_signed(), y = fdi_signed();
  for (long v : {n1, n2, n3, lnum, n4, rot, x, y})
    if (v == FDI_NOVALUE) return fdi_fail(FDI_ST_SYNTAX);
  if (rot > 3) return fdi_stop(FDI_BADROT);
  FdiLibPart *lib = libbynumber(lnum);
  if (lib == nullptr) return fdi_stop(FDI_NOIDXPART);
  // A repeated name is reported and the first component stays. Returning 0 lets the following
  // lines be read, so that their errors show up in the same run.
  if (partbyname(name) != nullptr) {
    ctl_setarg(name.c_str());
    ctl_lineerror(fdi_text(FDI_MULPART));
    return 0;
  }
  FdiPart part;
  part.name = name;
  // Kept as an index, not as a pointer into the vector.
  part.lib = static_cast<int>(lib - fdi_model.libs.data());
  // The name is fixed here, which is why .IDX has to be read before .COM: fdi_writeparts forms the
  // macro name again from the index and both must agree.
  part.macro = lib->macro();
  if (partpins(&part, *lib) != 0) return -1;
  placepart(&part, rot, fromdsu(x), fromdsu(y));
  auto &v = fdi_model.parts;
  // Inserting at the sorted place keeps partbyname working. It can move other parts, so no FdiPart
  // pointer may be held across it.
  auto it = std::lower_bound(v.begin(), v.end(), name,
                             [](const FdiPart &p, const std::string &n) { return p.name < n; });
  v.insert(it, std::move(part));
  return 0;
}

int readcom() {
  for (;;) {
    int kind = fdi_nextline();
    // These keywords may be repeated inside the section and do not end it.
    if (kind == FDI_KW_COM || kind == FDI_KW_REF || kind == FDI_KW_REP) continue;
    if (kind != FDI_DATA) break;
    if (readcomline() != 0) return -1;
  }
  return fdi_model.status != 0 ? -1 : (fdi_unread(), 0);
}

// ---- CON --------------------------------------------------------------------------------------

// The pin of a pair, or null after the two line errors.
FdiPin *pairpin(const std::string &partname, const std::string &pinname) {
  FdiPart *part = partbyname(partname);
  if (part != nullptr)
    for (FdiPin &p : part->pins)
      if (p.name == pinname) return &p;
  // Both messages are printed in either case, also when the part exists and only the pin is
  // unknown.
  ctl_setarg(partname.c_str());
  ctl_lineerror(fdi_text(FDI_QUESTPART));
  ctl_setarg(pinname.c_str());
  ctl_lineerror(fdi_text(FDI_NOPIN));
  return nullptr;
}

int readconline() {
  std::vector<std::string> words;
  for (std::string w = fdi_word(); !w.empty(); w = fdi_word()) {
    if (w.size() > FDI_NAMELEN) return fdi_fail(FDI_ST_TOOLONG);
    words.push_back(lower(w));
  }
  // The words are pairs of part and pin, and at least two pairs are needed.
  if (words.size() < 4 || words.size() % 2 != 0) return fdi_fail(FDI_ST_SYNTAX);
  FdiPin *anchor = pairpin(words[0], words[1]);
  for (size_t i = 2; i < words.size(); i += 2) {
    FdiPin *other = pairpin(words[i], words[i + 1]);
    // Each later pin is joined with the first one, so "a 1 b 2 c 3" joins a 1 with b 2 and then a
    // 1 with c 3. After an unknown first pin the loop goes on, so that the other pairs are still
    // checked.
    if (anchor != nullptr && other != nullptr) fdi_joinpins(anchor, other);
  }
  return 0;
}

int readcon() {
  for (;;) {
    int kind = fdi_nextline();
    if (kind == FDI_KW_CON) continue;
    if (kind != FDI_DATA) break;
    if (readconline() != 0) return -1;
  }
  return fdi_model.status != 0 ? -1 : (fdi_unread(), 0);
}

// A section read over up to the next keyword line.
int skipsection() {
  // The content is not looked at, but fdi_nextline still applies its own checks, such as the line
  // length and the value of a .COD line.
  while (fdi_nextline() == FDI_DATA) {
  }
  return fdi_model.status != 0 ? -1 : (fdi_unread(), 0);
}

// ---- file structure ---------------------------------------------------------------------------

struct Section {
  // A value of -1 in alt means that there is no second keyword.
  int kind, alt;
  int (*read)();
};
const Section kSections[] = {
    {FDI_KW_ASS, -1, readass},     {FDI_KW_BOA, -1, skipsection},     {FDI_KW_LIB, -1, readlib},
    {FDI_KW_IDX, -1, readidx},     {FDI_KW_COM, FDI_KW_REP, readcom}, {FDI_KW_CON, -1, readcon},
    {FDI_KW_ROU, -1, skipsection}, {FDI_KW_COP, -1, skipsection},     {FDI_KW_TEX, -1, skipsection},
};

// The board block after its .PCB line: sections in their order, then .EOD.
int readboard() {
  int kind = fdi_nextline();
  // One data line may follow the .PCB line and is ignored.
  if (kind == FDI_DATA) kind = fdi_nextline();
  size_t next = 0;
  for (;;) {
    // This test must come before the search: a kind of -1 would equal the alt of -1 in the table
    // and run a section reader.
    if (kind < 0) return -1;
    size_t s = next;
    while (s < std::size(kSections) && kSections[s].kind != kind && kSections[s].alt != kind) s++;
    if (s == std::size(kSections)) break;
    // Going on behind the section found lets sections be left out but not repeated or moved back.
    // After .LIB, next is 3, so a following .ASS is not found and ends in a syntax error.
    next = s + 1;
    if (kSections[s].read() != 0) return -1;
    kind = fdi_nextline();
  }
  // Lines after this .EOD are not read.
  return kind == FDI_KW_EOD ? 0 : fdi_fail(FDI_ST_SYNTAX);
}

// The .IFL block after its keyword line; its content is ignored.
int readifl() {
  int kind = fdi_nextline();
  if (kind == FDI_DATA) kind = fdi_nextline();
  // Data lines are skipped only after .CPI; without it the .EOD must follow at once.
  if (kind == FDI_KW_CPI) do
      kind = fdi_nextline();
    while (kind == FDI_DATA);
  if (kind < 0) return -1;
  return kind == FDI_KW_EOD ? 0 : fdi_fail(FDI_ST_SYNTAX);
}

// A file that holds no board is refused, since there is nothing in it to convert: a file whose
// first line is neither .IFL nor .PCB is a syntax error at that line, an empty file and one of
// an .IFL block alone end early (the general error).
int readfile() {
  int kind = fdi_nextline();
  if (kind == FDI_KW_IFL) {
    if (readifl() != 0) return -1;
    kind = fdi_nextline();
  }
  if (kind < 0) return -1;
  if (kind != FDI_KW_PCB) return fdi_fail(FDI_ST_SYNTAX);
  return readboard();
}

// The reading status as one line error.
void readerror() {
  static const struct {
    int status, msg;
  } kTexts[] = {{FDI_ST_CLOSE, FDI_RDERR},
                {FDI_ST_OPEN, FDI_NFILE},
                {FDI_ST_TOOLONG, FDI_ITLEN},
                {FDI_ST_SYNTAX, FDI_SYNTX}};
  // fdi_stop and partpins print their own message before they set this status.
  if (fdi_model.status == FDI_ST_STOP) return;
  // Stays in force for a status without an entry, such as 0 after an early end of the file.
  int msg = FDI_OTHER;
  for (const auto &t : kTexts)
    if (t.status == fdi_model.status) msg = t.msg;
  if (msg == FDI_SYNTX) ctl_setarg(fdi_line.text.c_str());
  ctl_lineerror(fdi_text(msg));
}

// The design file is read when it exists (its part macros) and made only by the writing steps.
int opendatabases(const char *design, const char *library) {
  if (ctl_openread(design, &fdi_model.design) != 0) return -1;
  if (library[0] != 0) {
    fdi_model.library = ddb_open(library, 0);
    if (fdi_model.library < 0) return -1;
  }
  return 0;
}

int closedatabases() {
  int r = 0;
  for (DdbHandle *h : {&fdi_model.design, &fdi_model.library}) {
    // Each open handle is closed even after a failure, but only the first failure is reported.
    // Setting the handle to -1 makes a second call harmless.
    if (*h >= 0 && ddb_close(*h) != 0 && r == 0) {
      ctl_ddberror();
      r = -1;
    }
    *h = -1;
  }
  return r;
}

int readall(const char *design, const char *library, const char *redac) {
  if (opendatabases(design, library) != 0) {
    ctl_ddberror();
    return -1;
  }
  ctl_setfile(redac);
  fdi_model.in = std::fopen(utl_expandpath(redac), "r");
  int r;
  if (fdi_model.in == nullptr) {
    r = fdi_fail(FDI_ST_OPEN);
  } else {
    r = readfile();
    // fclose comes first in the condition so that it runs in every case; its failure does not
    // replace an earlier error.
    if (std::fclose(fdi_model.in) != 0 && r == 0) r = fdi_fail(FDI_ST_CLOSE);
    fdi_model.in = nullptr;
  }
  if (r != 0) readerror();
  if (closedatabases() != 0) r = -1;
  // A file read to its end still fails when errflag is set; fdi_reset cleared it before the run.
  if (r == 0 && ctl_state.errflag) r = -1;
  return r;
}

}  // namespace

std::string FdiLibPart::macro() const {
  // Library part 12 is "rll12" without an index and "rgl5" with index 5.
  return index < 0 ? "rll" + std::to_string(lnum) : "rgl" + std::to_string(index);
}

void fdi_reset() {
  // Releases what an interrupted earlier read left open, before the assignment below drops the
  // handles.
  if (fdi_model.in != nullptr) std::fclose(fdi_model.in);
  for (DdbHandle h : {fdi_model.design, fdi_model.library})
    if (h >= 0) ddb_close(h);
  // The choice of the joining method is a setting, not a result of reading, so it outlives the
  // reset.
  bool fast = fdi_model.fast;
  fdi_model = FdiModel();
  fdi_model.fast = fast;
  // Also drops a pending unread, which would otherwise give a line of the previous file again.
  fdi_line = FdiLine();
  ctl_state.line = 0;
  ctl_state.errflag = 0;
}

int fdi_read(const char *design, const char *library, const char *redac) {
  fdi_reset();
  try {
    if (readall(design, library, redac) != 0) return -1;
    // Needs the complete trees, so it runs after the last connection has been joined.
    if (fdi_makenets() != 0) return -1;
  } catch (const std::bad_alloc &) {
    ctl_outofmem();
    closedatabases();
    return -1;
  }
  return 0;
}
