// The command loop's and the start's pieces that the window programs share.
#include "led_shellloop.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ldm_table.h"
#include "led_state.h"
#include "led_view.h"
#include "uli.h"
#include "utl_text.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_open.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

// The programs of at most max queued keys at the head of the queue; the number run.
int runkeys(int max) {
  int n = 0;
  while (n < max) {
    int kind = -1, use = 0, value = 0, key = 0, state = 0;
    double x = 0, y = 0;
    // The peek leaves the interaction queued, so the first one that is not a runnable key stays
    // there for the caller.
    if (vis_peekiact(&kind, &use, &x, &y, nullptr, &value, &key, &state) < 0) break;
    if (kind != 0 || key <= 0 || !uli_keyruns(key)) break;
    vis_useiactmouse();
    // The key is taken off the queue before its program runs; left there, it would be found again
    // by the next peek.
    vis_getinput();
    if (led_shellops().runulprog) led_shellops().runulprog(1, key, nullptr);
    n++;
    if (vis_open.redrawreq) led_redraw();
  }
  return n;
}

}  // namespace

// 1 << 30 serves as no limit: the run ends when the head of the queue is no runnable key.
int led_runqueuedkeys() { return runkeys(1 << 30); }
int led_runqueuedkey() { return runkeys(1); }

int led_asksave(const char *fmt, int (*unsaved)(), int (*save)()) {
  const LedState &st = led_st();
  if (!unsaved()) return 0;
  int a = vis_msgboxverifyquitf(fmt, "", vis_classname(st.elemclass), st.elemname.c_str(),
                                st.file.c_str());
  // A failed save gives -1 rather than 0, so a caller that goes on only at 0 does not lose the
  // changes.
  if (a == 1) return save() == 0 ? 0 : -1;
  return a == 0 ? 0 : 1;
}

void led_undostepmsg(const char *const fmt[4], const std::string &done, const std::string &next,
                     int d, int n) {
  char text[512];
  // Each format must take its arguments in exactly the order passed here. With a step done, none
  // next, d 3 and n 5, fmt[1] receives the name, 3 and 5. Longer texts are cut to 511 bytes.
  if (!done.empty() && !next.empty())
    std::snprintf(text, sizeof text, fmt[0], done.c_str(), d, n, next.c_str());
  else if (!done.empty())
    std::snprintf(text, sizeof text, fmt[1], done.c_str(), d, n);
  else if (!next.empty())
    std::snprintf(text, sizeof text, fmt[2], d, n, next.c_str());
  else
    std::snprintf(text, sizeof text, fmt[3], d, n);
  vis_statmsg(text);
}

void led_commentset(const char *file, int cls, const char *name, const char *comment) {
  const LedState &st = led_st();
  if (cls != st.elemclass || st.elemname != name) return;
  struct stat a {
  }, b{};
  // Equal paths spare the file lookups. Otherwise device and inode recognise one file under two
  // paths, such as a link; if either stat fails, the files count as different and the comment
  // stays.
  bool same = st.file == file || (stat(file, &a) == 0 && stat(st.file.c_str(), &b) == 0 &&
                                  a.st_dev == b.st_dev && a.st_ino == b.st_ino);
  if (same) std::snprintf(ldm_elem.comment, sizeof ldm_elem.comment, "%s", comment);
}

int led_startkind(const char *arg5, int flags, int *cls, const char **prog) {
  *cls = 100;
  if (prog) *prog = nullptr;
  if (!arg5) return LED_START_LOAD;
  if (std::strcmp(arg5, "PART") == 0) *cls = 101;
  // Without LED_STARTPADS, "PADSTACK" and "PAD" match nothing further down and end as a plain load
  // of class 100.
  if ((flags & LED_STARTPADS) && std::strcmp(arg5, "PADSTACK") == 0) *cls = 102;
  if ((flags & LED_STARTPADS) && std::strcmp(arg5, "PAD") == 0) *cls = 103;
  if (*cls != 100) return LED_START_LOAD;
  if (std::strcmp(arg5, "OPK") == 0) return LED_START_OPK;
  if (std::strcmp(arg5, "OPK_QUIT") == 0) return LED_START_OPKQUIT;
  // The 9 compared characters include the colon, so "OPK_QUIT:abc" yields "abc". The name points
  // into arg5 and is valid only as long as that string.
  if (std::strncmp(arg5, "OPK_QUIT:", 9) == 0) {
    if (prog) *prog = arg5 + 9;
    return LED_START_LOADQUIT;
  }
  if (std::strncmp(arg5, "OPK:", 4) == 0) {
    if (prog) *prog = arg5 + 4;
    return LED_START_LOADOPK;
  }
  if ((flags & LED_STARTPARTZOOM) && arg5[0] >= 'a' && arg5[0] <= 'z') {
    if (prog) *prog = arg5;
    return LED_START_LOADPART;
  }
  return LED_START_LOAD;
}

std::string led_startname(const char *elem, const char *defelem, const char *file) {
  constexpr size_t kNameMax = 40;
  std::string name = elem ? elem : "";
  if (name == "*") {
    // A missing default counts as "*" and so leads to the file name as well. An elem other than
    // "*" is taken as it is, and a null one gives an empty name.
    name = defelem ? defelem : "*";
    if (name == "*") name = utl_elemnamefromfile(file ? file : "");
  }
  return name.substr(0, kNameMax);
}

namespace {

// The program a start form names (its first item: the text up to a ":"; "" for an item that
// names no program: a command id "#n" or a class test "?..."), at most 40 bytes.
std::string startprogname(const char *prog) {
  if (!prog || prog[0] == '#' || prog[0] == '?') return std::string();
  // "abc:def" gives "abc"; without a colon the whole text is the name.
  std::string name(prog, std::strcspn(prog, ":"));
  if (name.size() > 40) name.resize(40);
  return name;
}

// A start form's program that cannot be loaded (no such program, no program database): the
// call-out would pass over it in silence, a batch run must not. 1 with the error recorded, else 0.
int startprogmissing(const char *prog) {
  std::string name = startprogname(prog);
  if (name.empty()) return 0;
  // This is only a trial load, undone at once, since the call-out gets the program by name
  // afterwards.
  if (uli_load(uli_proglibpath(), name.c_str()) == 0) {
    uli_unload(name.c_str());
    return 0;
  }
  // A program that is already loaded does exist. It is not unloaded here, because this function
  // did not load it.
  if (uli_err.code == ULI_ERR_LOADED) return 0;
  uli_unload(name.c_str());
  return 1;
}

}  // namespace

int led_runstartform(const char *prog) {
  uli_err.code = 0;
  int r = 0;
  if (startprogmissing(prog)) {
    r = -1;
  } else {
    // The trial load may leave the already-loaded code behind, which would make a nonzero program
    // result look like an error below.
    uli_err.code = 0;
    r = led_shellops().runulprog ? led_shellops().runulprog(5, 0, prog) : -1;
  }
  // A nonzero result without an error code is the program's own answer, not a failure: a result of
  // 3 with code 0 returns 0.
  if (r == 0 || uli_err.code == 0) return 0;
  char text[512];
  uli_errtext(prog ? prog : "", text, static_cast<int>(sizeof text) - 1);
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
  return 1;
}

namespace {

// Ids must stay distinct, since the search takes the first match. Rows may share a module and
// differ in token, as the partmap ones do.
constexpr LedModule kModules[] = {
    {9006, "dgr", "*rundgr*", 0},       {9007, "partmap", "*runpack*", 1},
    {9008, "partmap", "*runpacks*", 0}, {9009, "partmap", "*runpackg*", 1},
    {9010, "lyt", "*runlyt*", 1},       {9012, "routix", "*runcr*", 1},
    {9013, "cam", "*runcam*", 1},       {9014, "artscope", "*rungb*", 0},
    {9020, "vuxsetup", "*runvs*", 0},   {9024, "partmap", "*runpacka*", 1},
};

}  // namespace

// The result points into the constant table, so it stays valid and must not be freed.
const LedModule *led_findmodule(int id) {
  for (const LedModule &m : kModules)
    if (m.id == id) return &m;
  return nullptr;
}

// args needs room for five strings: token, directory and three next-module strings. For next "a",
// "", "b" the count is 3, as the empty string ends the list.
int led_moduleargs(const LedModule &m, const std::string next[3], const std::string &file,
                   int elemclass, const std::string &elemname, std::string *args) {
  int n = 0;
  args[n++] = m.token;
  args[n++] = "%pdir%";
  if (!next[0].empty()) {
    for (int i = 0; i < 3 && !next[i].empty(); i++) args[n++] = next[i];
  } else if (!file.empty()) {
    args[n++] = file;
    // The name is added only behind a file, so it cannot slip into the file's position. A layout
    // with file and name gives 4 arguments for id 9010, but 3 for 9006, whose withname is 0.
    if (m.withname && elemclass == 100 && !elemname.empty()) args[n++] = elemname;
  }
  return n;
}
