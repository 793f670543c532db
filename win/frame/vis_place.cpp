// Window placement store (vuxwin.dat, class 551) and the screen geometry of placements.
#include "vis_place.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "ddb.h"
#include "plq_window.h"
#include "utl_path.h"
#include "vis_input.h"
#include "vis_mainwin.h"

VisDialogPlace vis_dialogplace[VIS_NDIALOGS] = {
    {nullptr, 4}, {nullptr, 4}, {nullptr, 4}, {nullptr, 4}, {nullptr, 4},
    {nullptr, 4}, {nullptr, 4}, {nullptr, 4}, {nullptr, 4}, {nullptr, 4}};

namespace {

std::string g_path;     // located path of vuxwin.dat, "" when there is none
bool g_looked = false;  // g_path was looked up

// Content failures of an element in a file that was opened: a damaged element header or an
// impossible format version, a wrong token or the end of the data where a
// value belongs, a broken data stream, or a content check of ours (-2). Only these make the
// file count as damaged; a file that cannot be opened (missing, unreadable, another program
// writing it) or a write that fails is left alone.
bool damaged(int code) {
  return code == DDB_ERR_DAMAGED || code == DDB_ERR_VERSION || code == DDB_ERR_FORMAT ||
         code == DDB_ERR_EOD || code == -2;
}

// Ends a failed read or write: closes the file and deletes it when its content is damaged.
int fail(DdbHandle h, int code) {
  if (h >= 0) ddb_close(h);
  if (damaged(code)) ddb_filedelete(g_path.c_str());
  return -1;
}

// Reads one integer; the end of the data or a wrong token counts as damage.
bool readint(DdbHandle h, int *v, int *code) {
  if (ddb_readint(h, v) == 0) return true;
  *code = ddb_error.code;
  return false;
}

int readrecord(DdbHandle h, VisPlacement *p, int *flags) {
  int code = 0, version, v[10], end;
  if (!readint(h, &version, &code)) return code;
  if (version == 3) {
    if (!readint(h, flags, &code)) return code;
  } else if (version == 2) {
    *flags = 0;
  } else {
    return -2;
  }
  for (int &x : v)
    if (!readint(h, &x, &code)) return code;
  if (!readint(h, &end, &code)) return code;
  if (end != 0) return -2;
  p->flags = v[0];
  p->showcmd = v[1] == 3 ? 3 : 1;
  p->minx = v[2], p->miny = v[3], p->maxx = v[4], p->maxy = v[5];
  p->left = v[6], p->bottom = v[7], p->right = v[8], p->top = v[9];
  return 0;
}

int writerecord(DdbHandle h, const VisPlacement &p, int version, int flags) {
  int v[] = {p.flags, p.showcmd, p.minx,  p.miny, p.maxx, p.maxy,
             p.left,  p.bottom,  p.right, p.top,  0};
  if (ddb_writeint(h, version) < 0) return -1;
  if (version == 3 && ddb_writeint(h, flags) < 0) return -1;
  for (int x : v)
    if (ddb_writeint(h, x) < 0) return -1;
  return 0;
}

// The main window's reference rectangle for relative dialog placements.
void reference(const VisPlacement &m, int *l, int *t, int *r, int *b) {
  if (m.showcmd == 3) {
    vis_workarea(m, l, t, r, b);
  } else {
    *l = m.left, *t = m.top, *r = m.right, *b = m.bottom;
  }
}

// The placement file is the user's own: the lookup's answer in the program folder (a file left
// there, or no per-user folder) becomes the one in the per-user folder, and without such a
// folder there is none ("": nothing is read or written). A path that a variable
// set (VUX_WINLIB, VUX_PROGDIR) stays.
std::string peruser(const std::string &found) {
  auto set = [](const char *v) { return std::getenv(v) && std::getenv(v)[0]; };
  if (set(UTL_DATA_WINLIB.env) || set("VUX_PROGDIR")) return found;
  const std::string prog = utl_progdir();
  if (found.compare(0, prog.size(), prog) != 0) return found;
  const std::string user = utl_userfolder();
  struct stat st;
  if (user.empty() || stat(user.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  return user + "/" + UTL_DATA_WINLIB.file;
}

}  // namespace

const char *vis_placefile() {
  if (!g_looked) {
    g_looked = true;
    char buf[201];
    utl_findconfig(buf, utl_progdir(), UTL_DATA_WINLIB.file, UTL_DATA_WINLIB.env, 200,
                   UTL_DATA_WINLIB.kind);
    g_path = peruser(buf);
  }
  return g_path.c_str();
}

int vis_loadplacement(const char *name, VisPlacement *p, int *flags, int nofit) {
  if (!vis_placefile()[0]) return -1;
  DdbHandle h = ddb_open(g_path.c_str(), 0);
  if (h < 0) return -1;
  if (ddb_elemopen(h, VIS_CLASS_WINPLACE, name) < 0)  // 128: no placement under that name
    return fail(h, ddb_error.code == DDB_ERR_NOTFOUND ? 0 : ddb_error.code);
  int code = readrecord(h, p, flags);
  if (code != 0) return fail(h, code);
  if (ddb_elemclose(h) < 0) return fail(h, 0);
  if (ddb_close(h) < 0) return -1;
  p->length = 44;
  return nofit ? 0 : vis_fitplacement(p, 0);
}

void vis_saveplacement(const char *name, VisPlacement *p, int *flags, int relative, int slot) {
  *flags = 4;
  if (p->showcmd == 2) return;
  if (!vis_placefile()[0]) return;
  int f = 0;
  if (relative && vis_input.placemode != 0) vis_placerelative(1, p, &f);
  *flags = f;
  if (slot >= 0 && slot < VIS_NDIALOGS) vis_dialogplace[slot] = VisDialogPlace{p, f};
  int version = relative && vis_input.placemode == 1 ? 3 : 2;
  DdbHandle h = ddb_open(g_path.c_str(), 1);
  if (h < 0) return;
  if (ddb_elemcreate(h, VIS_CLASS_WINPLACE, name, 1) < 0 || writerecord(h, *p, version, f) < 0 ||
      ddb_elemclose(h) < 0) {
    fail(h, 0);  // the old element stays as it was
    return;
  }
  ddb_close(h);
}

void vis_placefiledelete() {
  if (vis_placefile()[0]) ddb_filedelete(g_path.c_str());
}

void vis_workarea(const VisPlacement &p, int *left, int *top, int *right, int *bottom) {
  PlqRect a = plq_workarea(PlqRect{p.left, p.top, p.right, p.bottom});
  *left = a.left, *top = a.top, *right = a.right, *bottom = a.bottom;
}

int vis_fitplacement(VisPlacement *p, int mode) {
  int L, T, R, B;
  vis_workarea(*p, &L, &T, &R, &B);
  int w = p->right - p->left, h = p->bottom - p->top;
  if (mode == 1)
    return (p->top < T || p->top > B - 8 || p->left >= R - 20 || p->right <= L + 70) ? -1 : 0;
  if (p->bottom > B) {
    if (h > B - T) return -1;
    p->top -= p->bottom - B, p->bottom = B;
  }
  if (p->top < T) {
    if (h > B - T) return -1;
    p->bottom += T - p->top, p->top = T;
  }
  if (p->right > R) {
    if (w > R - L) return -1;
    p->left -= p->right - R, p->right = R;
  }
  if (p->left < L) {
    if (w > R - L) return -1;
    p->right += L - p->left, p->left = L;
  }
  return 0;
}

void vis_placerelative(int dir, VisPlacement *p, int *flags) {
  int mode = vis_input.placemode;
  if (mode == 0) return;
  VisPlacement m;
  vis_getmainplacement(&m);
  if (m.showcmd == 2) {
    *flags = 4;
    return;
  }
  if (mode == 2) {
    int L, T, R, B;
    vis_workarea(m, &L, &T, &R, &B);
    int sx = dir ? -L : L, sy = dir ? -T : T;
    p->left += sx, p->right += sx, p->top += sy, p->bottom += sy;
    *flags = 0;
    return;
  }
  int L, T, R, B;
  reference(m, &L, &T, &R, &B);
  if (dir) {
    int f = 0;
    int ax = std::abs(p->left - R) < std::abs(p->right - L) ? (f |= 1, R) : L;
    int ay = std::abs(p->top - B) < std::abs(p->bottom - T) ? (f |= 2, B) : T;
    p->left -= ax, p->right -= ax, p->top -= ay, p->bottom -= ay;
    *flags = f;
  } else if (*flags != 4 && p->showcmd != 2) {
    int ax = (*flags & 1) ? R : L, ay = (*flags & 2) ? B : T;
    p->left += ax, p->right += ax, p->top += ay, p->bottom += ay;
  }
}

void vis_getmainplacement(VisPlacement *p) {
  PlqRect r;
  int show;
  plq_getplacement(&r, &show);
  *p = VisPlacement();
  p->showcmd = show == PLQ_SW_HIDE ? 1 : show;
  p->left = r.left, p->top = r.top, p->right = r.right, p->bottom = r.bottom;
}

void vis_placereset() {
  g_path.clear();
  g_looked = false;
  for (VisDialogPlace &d : vis_dialogplace) d = VisDialogPlace{nullptr, 4};
}
