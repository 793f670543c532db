// File dialogs and file name prompts.
#include "vis_filedlg.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "ddb.h"
#include "plq_filedlg.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_elemlist.h"
#include "vis_entry.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_namelist.h"
#include "vis_names.h"
#include "vis_noanswer.h"
#include "vis_prompt.h"
#include "vis_textnames.h"

namespace {

const char *const kRefused[] = {".ddb", ".def", ".opk", ".usf", ".con", ".ass", ".fre", ".exe"};
const char kDefPrompt[] = "Dateiname ? ";
const char kTargetPrompt[] = "!Zieldateiname ? ";
const char kSourcePrompt[] = "Name der Quelldatei ? ";
const char kDirTitle[] = "Verzeichnis-Pfadname : ";
const char kProgPrompt[] = "Programmname (<?>:Liste) ? ";
const int kProgClass = 1200;

// The idle routine as the dialog's loop calls it: never nested.
int g_inidle = 0;
// The idle routine may itself open a dialog whose loop comes back here; such a nested call returns
// 0 at once instead of entering vis_appidle again.
int dialogidle() {
  if (g_inidle) return 0;
  g_inidle = 1;
  int r = vis_appidle();
  g_inidle = 0;
  return r;
}

// Bounded copy into a path buffer (VIS_FNAMELEN + 1 bytes).
void setpath(char *path, const std::string &s) { utl_strncpy(path, s.c_str(), VIS_FNAMELEN); }

const char *projectname() {
  const char *p = vis_lib.projectfile;
  return p && *p ? p : nullptr;
}

// List views of the hooked styles: 2, 4 and 5 list, 3 details.
int viewof(int style) {
  if (style == 3) return 2;
  return style == 2 || style == 4 || style == 5 ? 1 : 0;
}

// The special names of a chosen file: "-" and "." stay, "!" is the project file (design file
// prompts). 1 when name was one of them (name replaced), else 0.
int specialname(std::string *name, int design) {
  // Folder and extension are dropped: a chosen "/tmp/-.ddb" becomes just "-".
  for (const char *s : {"-", "."}) {
    if (vis_pathhasext(name->c_str(), s)) {
      *name = s;
      return 1;
    }
  }
  if (design && vis_pathhasext(name->c_str(), "!") && projectname()) {
    *name = projectname();
    return 1;
  }
  return 0;
}

// A chosen name into the caller's buffer: special names kept, absolute names kept, relative names
// prefixed with the current directory. 0, or -1 after the too-long message.
int takechosen(std::string name, char *path, int design) {
  // Measured before the special names are replaced, so an overlong path ending in "/-" fails too.
  if (name.size() > size_t(VIS_FNAMELEN)) {
    vis_fnametoolong();
    return -1;
  }
  // An empty name is stored empty and still counts as success; vis_askddbfname relies on this to
  // fall back to its start name.
  if (specialname(&name, design) || name.empty() || name[0] == '/') {
    setpath(path, name);
    return 0;
  }
  char cwd[4096];
  std::string full = getcwd(cwd, sizeof cwd) ? cwd : "";
  if (full.empty() || full.back() != '/') full += '/';
  full += name;
  // A 195-byte directory, the "/" and a 10-byte name make 206 bytes: the message appears, but the
  // relative name, which passed the first length test, is stored and the call returns 0.
  if (full.size() > size_t(VIS_FNAMELEN)) {
    vis_fnametoolong();
    full = name;
  }
  setpath(path, full);
  return 0;
}

// Step 4 of the name prompts: file-name form; an empty name is refused with its message.
int namecheck(char *path) {
  vis_inputfname(path);
  if (path[0]) return 0;
  vis_errnameinput();
  return -1;
}

bool isspecial(const char *name) { return !std::strcmp(name, "-") || !std::strcmp(name, "."); }

}  // namespace

int vis_pathhasext(const char *path, const char *special) {
  if (!path || !special || !*special) return 0;
  if (!std::strcmp(path, special)) return 1;
  const char *last = utl_filepart(path);
  size_t n = std::strlen(special);
  if (last != path && !std::strcmp(last, special)) return 1;
  // last[n] lies within the string, since the n characters before it matched. "-.ddb" gives 1,
  // "-x" gives 0.
  return !std::strncmp(last, special, n) && last[n] == '.';
}

int vis_pathendmatch(const char *path, const char *ext) {
  if (!path || !ext) return 0;
  // Searching only the last component keeps a dot in a folder name from counting: "/a.ddb/x" has
  // no extension.
  const char *dot = std::strrchr(utl_filepart(path), '.');
  return dot && !utl_stricmp(dot, ext);
}

int vis_refusedext(const char *path) {
  for (const char *e : kRefused)
    if (vis_pathendmatch(path, e)) return 1;
  return 0;
}

// Tries a queued answer first, then the dialog, whose choice goes through takechosen. On -1 path
// may already hold the expanded start name, so the prompts below pass a local copy and write the
// caller's buffer only after success.
int vis_filedialog(const char *prompt, const char *ext, char *path, int design) {
  if (!prompt) prompt = "";
  int save = prompt[0] == '!';
  const char *title = prompt + save;
  if (path[0]) setpath(path, utl_expandpath(path));
  char answer[VIS_FNAMELEN + 1];
  // A queued answer is stored as given: no directory is put in front, and only an exact "!" is
  // replaced.
  if (vis_takeanswer(answer, VIS_FNAMELEN)) {
    if (design && !std::strcmp(answer, "!") && projectname())
      setpath(path, projectname());
    else
      setpath(path, answer);
    return 0;
  }
  if (vis_noanswer(title)) return -1;  // nobody can choose a file
  int style = vis_lib.filedlgstyle;
  std::string filter = std::string("*") + (ext ? ext : "");
  // Style 6 gets no idle routine for its loop; the single call after the dialog makes up for it.
  // An ext of ".ddb" gives the filter "*.ddb".
  PlqFileReq req{
      title, filter.c_str(), path, "", save, viewof(style), style == 6 ? nullptr : dialogidle};
  std::string chosen;
  int r = plq_filedialog(req, &chosen);
  dialogidle();
  if (r != 1) return -1;
  return takechosen(chosen, path, design);
}

// path is written only at the end, so each failure leaves the caller's text as it was.
int vis_askddbfname(char *path, int flags, const char *prompt) {
  if (!prompt) prompt = flags & 4 ? kTargetPrompt : kDefPrompt;
  char name[VIS_FNAMELEN + 1] = "";
  if (flags & 2) {
    utl_strncpy(name, path, VIS_FNAMELEN);
  } else if (vis_lib.designfile) {
    utl_strncpy(name, vis_lib.designfile, VIS_FNAMELEN);
  }
  std::string start = name;
  if (vis_filedialog(prompt, ".ddb", name, 1) != 0) return -1;
  // An empty answer means the start name, taken in its form before vis_filedialog expanded it.
  if (!name[0] && !start.empty()) utl_strncpy(name, start.c_str(), VIS_FNAMELEN);
  if (namecheck(name) != 0) return -1;
  bool keep = (flags & 2) && isspecial(name);
  if (!keep) utl_setext(name, ".ddb", 0);
  // The file is opened only as a test and closed at once; "-" and "." are not opened.
  if ((flags & 1) && !isspecial(name)) {
    DdbHandle h = ddb_open(name, 0);
    if (h < 0) {
      vis_ddberrmsg();
      return -1;
    }
    ddb_close(h);
  }
  utl_strncpy(path, name, VIS_FNAMELEN);
  return 0;
}

int vis_askddbfile(char *path, int flags) { return vis_askddbfname(path, flags, nullptr); }

int vis_asksrcfname(char *path) {
  char name[VIS_FNAMELEN + 1];
  utl_strncpy(name, path, VIS_FNAMELEN);
  if (vis_filedialog(kSourcePrompt, ".ddb", name, 1) != 0) return -1;
  if (namecheck(name) != 0) return -1;
  utl_setext(name, ".ddb", 0);
  utl_strncpy(path, name, VIS_FNAMELEN);
  return 0;
}

int vis_askfilename(char *path, const char *ext, const char *prompt) {
  if (!ext) ext = "";
  if (!prompt) prompt = kDefPrompt;
  // An ext of "-" switches to free output names: the filter becomes "*.*", no extension is added
  // and the refused list applies.
  bool free = !std::strcmp(ext, "-");
  char name[VIS_FNAMELEN + 1];
  utl_strncpy(name, path, VIS_FNAMELEN);
  if (vis_filedialog(prompt, free ? ".*" : ext, name, 0) != 0) return -1;
  if (namecheck(name) != 0) return -1;
  // ".*" and lists with ";" serve as filters only and must not end up in the name.
  if (!free && std::strcmp(ext, ".*") && !utl_wildmatch(ext, "*;*")) utl_setext(name, ext, 0);
  if (free && vis_refusedext(name)) {
    // This failure empties path, while the earlier ones leave it unchanged.
    path[0] = 0;
    vis_errname();
    return -1;
  }
  utl_strncpy(path, name, VIS_FNAMELEN);
  return 0;
}

int vis_askplotfname(char *path, const char *format) {
  std::string prompt;
  const char *cur = path[0] ? path : "-";
  if (format) {
    // Only the first "%s" takes the name and "%%" is a percent sign; any other "%" stays as it
    // is, so that a format from outside cannot read beyond its one argument.
    for (const char *s = format; *s; ++s) {
      // With path "a.plt", "Plot %s, 100%%" becomes "Plot a.plt, 100%". cur turns null after the
      // first use, so a second "%s" is copied literally.
      if (s[0] == '%' && s[1] == 's' && cur) {
        prompt += cur, cur = nullptr, ++s;
      } else if (s[0] == '%' && s[1] == '%') {
        prompt += '%', ++s;
      } else {
        prompt += *s;
      }
    }
  } else {
    prompt = path[0] ? vis_format("!Plotdatei ('%.200s') ? ", path) : "!Plotdatei ? ";
  }
  if (vis_askfilename(path, "-", prompt.c_str()) != 0) return -1;
  if (!std::strcmp(path, "-")) path[0] = 0;
  return 0;
}

int vis_askdirname(char *path, const char *start, const char *title) {
  char answer[VIS_FNAMELEN + 1];
  // A queued folder is stored as given, without the closing "/" that a chosen one gets.
  if (vis_takeanswer(answer, VIS_FNAMELEN)) {
    utl_strncpy(path, answer, VIS_FNAMELEN);
    return 0;
  }
  if (!title) title = kDirTitle;
  if (vis_noanswer(title)) return -1;  // nobody can choose a folder
  std::string from = start && *start ? utl_expandpath(start) : "";
  std::string chosen;
  int r =
      plq_dirdialog(title, from.c_str(), vis_lib.filedlgstyle == 6 ? nullptr : dialogidle, &chosen);
  dialogidle();
  if (r != 1) return -1;
  if (chosen.empty()) {
    vis_errname();
    return -1;
  }
  if (chosen.back() != '/' && chosen.back() != '\\') {
    // The added "/" counts: 199 bytes still fit, 200 without a separator fail.
    if (chosen.size() + 1 > size_t(VIS_FNAMELEN)) {
      vis_fnametoolong();
      return -1;
    }
    chosen += '/';
  }
  if (chosen.size() > size_t(VIS_FNAMELEN)) {
    vis_fnametoolong();
    return -1;
  }
  utl_strncpy(path, chosen.c_str(), VIS_FNAMELEN);
  return 0;
}

int vis_readprogname(char *name) {
  char db[VIS_FNAMELEN + 1];
  if (utl_finddatafile(db, VIS_FNAMELEN, UTL_DATA_OPKLIB) != 0) {
    vis_errnomem();
    return -1;
  }
  char answer[VIS_PROGNAMELEN + 1];
  VisListingScope listing;
  bool listed = false, failed = false;
  // An empty first answer works like "?", a later one ends the loop and fails. "<" goes back only
  // once a list has been shown; before that it is taken as a name.
  for (bool first = true;; first = false) {
    vis_readtext(kProgPrompt, answer, VIS_PROGNAMELEN);
    bool more = !std::strcmp(answer, "?") || (first && !answer[0]);
    if (more && !listed) {
      if (vis_elemlist(db, kProgClass, "", 0) != 0) {
        failed = true;
        // Leaving by break instead of return lets the name list be cleared below.
        break;
      }
      listed = true;
      vis_filelist(db, kProgClass, 1, 0, 0, 0);
    } else if (more) {
      vis_filelist(db, kProgClass, 0, 0, 0, 0);
    } else if (listed && !std::strcmp(answer, "<")) {
      vis_filelist(db, kProgClass, 0, 1, 0, 0);
    } else {
      break;
    }
  }
  vis_nameclr();
  // Only a lone cancel character cancels; with more text behind it the answer goes on to the name
  // check.
  if (failed || !answer[0] || (answer[0] == VIS_CANCELCHAR && !answer[1])) return -1;
  if (!vis_inputname(answer)) {
    vis_errnameinput();
    return -1;
  }
  utl_strncpy(name, answer, VIS_PROGNAMELEN);
  return 0;
}
