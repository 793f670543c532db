// Text-mode name lists and the text-mode library part prompt.
#include "vis_textnames.h"

#include <cstring>
#include <string>

#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_elemlist.h"
#include "vis_filedlg.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_namelist.h"
#include "vis_names.h"
#include "vis_popup.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"
#include "vis_world.h"

// Shows names from the shared name list page by page in the popup area and runs a text prompt that
// asks for a library part. The prompt loops: an answer is read, then either acts as a command that
// draws another page or ends the loop as a part name. vis_filelist draws a page from
// vis_textnames.pos and moves that position to the next entry, so a repeated "?" walks through the
// list. One name list serves both library files and elements, so the prompt records which of them
// it holds and reloads it on a change.
VisTextNames vis_textnames;

void vis_textnamesreset() { vis_textnames = VisTextNames{}; }

namespace {

const int kFieldCols[6] = {2, 12, 22, 32, 42, 52};
const char kPartPrompt[] = "Bibliotheksteilname ? ";
// Longer than VIS_LIBPARTLEN because a typed answer may carry a library path in front of the part
// name.
const int kAnswerMax = 240;

// Page position of vis_filelist: first, back (the second page mark going back) or on.
void pageposition(int first, int back) {
  VisNameList &l = vis_namelist;
  int &pos = vis_textnames.pos;
  if (first) {
    for (int i = 0; i < l.count; ++i) l.marks[i] = 0;
    pos = 0;
  } else if (back) {
    // pos is already the start of the next page, so the first mark met going down belongs to the
    // page on display and the second to the one before it. With pages starting at 0, 30 and 60 and
    // pos 90, the marks at 60 and 30 are counted and pos becomes 30. With fewer than two marks the
    // list restarts at 0.
    int found = 0, i = pos > l.count ? l.count : pos;
    while (--i >= 0 && found < 2) found += l.marks[i] ? 1 : 0;
    pos = found == 2 ? i + 1 : 0;
  } else if (pos >= l.count) {
    pos = 0;
  }
}

// Lays the entries from the page position out from row 2 to the third-last row in columns of
// VIS_COLW; returns the entry after the last one shown. Writes " - Ende -" after the last entry.
int drawentries(int cols, int rows) {
  VisNameList &l = vis_namelist;
  int i = vis_textnames.pos, row = 2, col = 0, last = rows - 3;
  for (; i < l.count && row <= last; ++i) {
    std::string text = std::string(" : ") + l.entries[i]->name;
    int len = int(text.size());
    // A name that would cross the right edge moves to the next row, but at column 0 it is drawn
    // whatever its length, so a long name can't stop the paging. The break leaves i on the undrawn
    // entry, which then opens the next page.
    if (col > 0 && col + len > cols) {
      col = 0;
      if (++row > last) break;
    }
    // vis_poptextchoice takes column before row, vis_poptext row before column.
    vis_poptextchoice(col, row, text.c_str(), l.entries[i]->name);
    // Goes to the next multiple of 18 strictly beyond the text, so a blank always separates two
    // names: a length of 17 at column 0 leads to 18, a length of 18 to 36.
    col = ((col + len) / VIS_COLW + 1) * VIS_COLW;
    if (col + VIS_COLW - 1 > cols) col = 0, ++row;
  }
  if (i >= l.count && row <= last) vis_poptext(row, col, " - Ende -");
  return i;
}

// One field of the last row: clickable choice or plain text.
void field(int row, int col, const char *text, const char *answer, bool clickable) {
  if (clickable)
    vis_poptextchoice(col, row, text, answer);
  else
    vis_poptext(row, col, text);
}

}  // namespace

VisListingScope::VisListingScope() : wasopen_(vis_pop.open || vis_pop.saveslot >= 0) {}

// A popup that was open beforehand is left to its owner.
VisListingScope::~VisListingScope() {
  if (!wasopen_) vis_poprestore();
}

int vis_filelist(const char *name, int cls, int first, int back, int project, int library) {
  VisNameList &l = vis_namelist;
  pageposition(first, back);
  std::string head;
  if (cls > 0) {
    const char *cn = nullptr;
    // Checked before vis_popshow, so a failure here draws nothing.
    if (vis_classnamechk(cls, &cn) != 0) return -1;
    head = vis_format("Typ : %s / Datei : %.200s", cn, name ? name : "");
  } else {
    head = std::string("Dateiverzeichnis : ") + (name ? name : "");
  }
  vis_popshow(0.1, 0.5, 0.9, 0.9);
  vis_choiceclr();
  int cols = vis_pop.cols0, rows = vis_pop.rows0;
  vis_poptext(0, 0, head.c_str());
  // drawentries reads the page start from vis_textnames.pos, so the position may only advance
  // after it has run. The mark set here is what a later step back looks for.
  int start = vis_textnames.pos;
  if (start < l.count) l.marks[start] = 1;
  int next = drawentries(cols, rows);
  int lastrow = rows - 1;
  bool files = cls <= 0;
  vis_poptext(lastrow, 0, "> ");
  // On the last of several pages the field stays clickable, because the next request wraps to the
  // first page.
  field(lastrow, kFieldCols[0], "(Weiter)", VIS_FLD_NEXT, !(start == 0 && next >= l.count));
  field(lastrow, kFieldCols[1], "(Zurueck)", VIS_FLD_BACK, start != 0);
  field(lastrow, kFieldCols[2], "(Projekt)", VIS_FLD_PROJECT, project != 0);
  field(lastrow, kFieldCols[3], "(Abbruch)", VIS_FLD_ABORT, true);
  if (files) {
    field(lastrow, kFieldCols[4], "(Dir.)", VIS_FLD_DIR, true);
    field(lastrow, kFieldCols[5], "(Bibl.)", VIS_FLD_LIB, library != 0);
  }
  vis_textnames.shown = next - start;
  vis_textnames.pos = next;
  return 0;
}

namespace {

// The state of one text-mode library part prompt.
struct PartPrompt {
  int cls;
  std::string libdir, deflib, lib, initial;
  bool project, library;
  int shown = 0;         // list shown: 0 none, 1 the library files, 2 an element list
  std::string elemfile;  // the file whose element list is shown
  int filled = 0;        // the name list holds: 0 nothing, 1 the library files, 2 elements
  bool fileseen = false, libnamed = false;
};

void showfiles(PartPrompt &p, int first) {
  // The list holds something else, so it is read again and paging must restart at entry 0.
  if (p.filled != 1) {
    vis_dirlist("", p.libdir.c_str(), ".ddb", -1);
    p.filled = 1;
    first = 1;
  }
  vis_filelist(p.libdir.c_str(), 0, first, 0, p.project, p.library);
  p.shown = 1;
  p.fileseen = true;
}

// "?" with a library named or an element list shown: the element list, first or next page.
// -1 after a message when there is no file to list.
int showelems(PartPrompt &p) {
  std::string file = p.lib.empty() && vis_lib.designfile ? vis_lib.designfile : p.lib;
  if (file.empty()) {
    vis_errname();
    return -1;
  }
  // Taken before filled changes: a fresh element list starts on page one, one already loaded moves
  // on a page.
  int first = p.filled != 2;
  if (first) {
    if (vis_elemlist(file.c_str(), p.cls, "", 0) != 0) return -1;
    p.filled = 2;
  }
  vis_filelist(file.c_str(), p.cls, first, 0, p.project, 0);
  p.shown = 2;
  p.elemfile = file;
  return 0;
}

// A library clicked in the file list (empty: the project). 0 or -1 after a message.
int picklibrary(PartPrompt &p, char *answer) {
  if (!answer[0]) {
    p.lib.clear();
  } else {
    vis_inputfname(answer);
    if (!answer[0]) {
      vis_errnameinput();
      return -1;
    }
    std::string lib = p.libdir + answer;
    // With the directory "lib/", the answer "ttl" gives "lib/ttl.ddb"; the length is tested after
    // the suffix is added.
    if (!vis_pathendmatch(lib.c_str(), ".ddb")) lib += ".ddb";
    if (lib.size() > size_t(VIS_LIBFILELEN)) {
      vis_fnametoolong();
      return -1;
    }
    p.lib = lib;
  }
  p.libnamed = true;
  // Elements already loaded may come from another library, so showelems has to read them anew.
  p.filled = 0;
  return showelems(p);
}

// Matches both the "(Abbruch)" field and the answer vis_readtext gives for a cancelled read.
bool isabort(const char *a) { return a[0] == VIS_CANCELCHAR && !a[1]; }

// Start: the library files at once, or the whole work area as one choice.
// 1 when the prompt ended already (result in *r), else 0.
int startprompt(PartPrompt &p, int startlist, char *part, int *r) {
  if (!startlist) {
    vis_setmousetext("");
    return 0;
  }
  // Set before the directory is read, so that showfiles pages this result instead of reading the
  // directory a second time.
  p.filled = 1;
  if (vis_dirlist("", p.libdir.c_str(), ".ddb", -1) != 0) {
    vis_clriactqueue();
    vis_msgboxf(VIS_BOX_ERROR, "Fehler beim Zugriff auf Bibliotheksverzeichnis '%.200s'!%s",
                nullptr, p.libdir.c_str(), " Hauptmenue Setup falsche Bibliotheksangabe?");
    if (vis_iactcount() > 0) {
      vis_readtext(kPartPrompt, part, VIS_LIBPARTLEN);
      *r = 0;
      return 1;
    }
    // While interactions are queued no list is drawn at the start; an empty answer or "?" can
    // still bring it up later.
    showfiles(p, 1);
  } else if (vis_iactcount() == 0) {
    showfiles(p, 1);
  }
  return 0;
}

}  // namespace

int vis_asklibparttext(char *part, char *libfile, int cls, const char *libdir, const char *deflib,
                       const char *initial, int startlist, const char *prompt) {
  // Declared first so that every return below, errors included, restores the area covered by the
  // lists.
  VisListingScope listing;
  PartPrompt p;
  p.cls = cls;
  p.libdir = libdir ? libdir : "";
  if (!p.libdir.empty() && p.libdir.back() != '/') p.libdir += '/';
  p.deflib = deflib ? deflib : "";
  p.lib = p.deflib;
  p.initial = initial ? initial : "";
  p.project = vis_lib.designfile && *vis_lib.designfile;
  p.library = !p.deflib.empty();
  if (!prompt) prompt = kPartPrompt;
  int r = -1;
  if (startprompt(p, startlist, part, &r)) return r;
  char answer[kAnswerMax + 1];
  for (;;) {
    vis_readtext(prompt, answer, kAnswerMax);
    bool clicked = vis_clickedanswer != 0;
    // Enter under either list takes the initial name. A clicked empty answer in the file list is
    // the "(Projekt)" field instead and goes on to picklibrary.
    if (!answer[0] && ((p.shown == 1 && !clicked) || p.shown == 2)) {
      utl_strncpy(answer, p.initial.c_str(), kAnswerMax);
      if (!answer[0]) {
        vis_errname();
        vis_nameclr();
        return -1;
      }
      break;
    }
    if (!answer[0] && p.shown == 0) std::strcpy(answer, "?");
    if (isabort(answer) || !std::strcmp(answer, "-")) {
      vis_nameclr();
      return -1;
    }
    // Without a list on display "<" is no command and is treated as a name.
    if (!std::strcmp(answer, "<") && p.shown) {
      bool files = p.shown == 1;
      vis_filelist(files ? p.libdir.c_str() : p.elemfile.c_str(), files ? 0 : cls, 0, 1, p.project,
                   files && p.library);
      continue;
    }
    if (!std::strcmp(answer, "+")) {
      char dir[VIS_FNAMELEN + 1];
      if (vis_askdirname(dir, p.libdir.c_str(), nullptr) != 0) {
        vis_nameclr();
        return -1;
      }
      p.libdir = dir;
      p.filled = 0;
      showfiles(p, 1);
      continue;
    }
    if (!std::strcmp(answer, ">")) {
      vis_nameclr();
      utl_strncpy(part, p.initial.c_str(), VIS_LIBPARTLEN);
      int res = vis_askddbename(part, p.deflib.c_str(), cls, nullptr);
      if (res == 0) utl_strncpy(libfile, p.deflib.c_str(), VIS_LIBFILELEN);
      return res;
    }
    bool more = !std::strcmp(answer, "?");
    // A choice clicked in the file list names a library, so the prompt continues with its
    // elements; one clicked in an element list is the part itself and leaves the loop further
    // down. "?" is excepted because "(Weiter)" is clicked too.
    if (clicked && p.shown == 1 && !more) {
      if (picklibrary(p, answer) != 0) {
        vis_nameclr();
        return -1;
      }
      continue;
    }
    // The answer can't be empty here, since each empty case was handled above, so answer + 1 stays
    // inside the string. A slash in first position alone does not count as a library path.
    if (!clicked && std::strchr(answer + 1, '/')) {
      char lib[VIS_LIBFILELEN + 1] = "";
      std::string rest;
      int split = vis_libpartsplit(answer, p.libdir.c_str(), lib, &rest);
      if (split < 0) {
        vis_nameclr();
        return -1;
      }
      if (split == 1) p.lib = lib, utl_strncpy(answer, rest.c_str(), kAnswerMax);
      break;
    }
    if (!more) break;
    // "?" pages through the library files until a library was picked or an element list is shown;
    // from then on it pages through elements.
    if (p.shown != 2 && !p.libnamed) {
      showfiles(p, !p.fileseen);
    } else if (showelems(p) != 0) {
      vis_nameclr();
      return -1;
    }
  }
  vis_nameclr();
  if (!vis_inputname(answer)) {
    vis_errnameinput();
    return -1;
  }
  utl_strncpy(part, answer, VIS_LIBPARTLEN);
  // An empty library name tells the caller that the part comes from the project.
  utl_strncpy(libfile, p.lib.c_str(), VIS_LIBFILELEN);
  return 0;
}
