// The part set: selection by all parts, names, macros, circuit blocks and attributes, and the
// part and block lists (command 311).
#include "lyt_partset.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "ldm_net.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_ask.h"
#include "led_choose.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_select.h"
#include "led_state.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_textlist.h"
#include "utl_text.h"
#include "vis_dlg.h"
#include "vis_dlgfit.h"
#include "vis_init.h"
#include "vis_input.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_textwin.h"

namespace {

// ---- Messages -------------------------------------------------------------------------------

enum Msg {
  // These values index kMsg, so both lists must keep the same order; M_COUNT fixes the table's
  // size.
  M_ASKALLSEL,
  M_ASKALLDESEL,
  M_ALLSEL,
  M_ALLDESEL,
  M_MACTITLE,
  M_MACLABEL,
  M_MACLIST,
  M_MACPROMPT,
  M_BLKTITLE,
  M_BLKLABEL,
  M_BLKLIST,
  M_BLKPROMPT,
  M_REFPROMPT,
  M_TEXTHEAD,
  M_CELL,
  M_END,
  M_LISTTITLE,
  M_FILE,
  M_PLAN,
  M_PARTS,
  M_LISTROW,
  // The four states must stay consecutive and in this order, because the lists add stateindex (0
  // to 3) to M_STATE0.
  M_STATE0,
  M_STATE1,
  M_STATE2,
  M_STATE3,
  M_STATELETTERS,
  M_LISTCELL,
  M_BLKLISTTITLE,
  M_BLKTYPE,
  M_BLKREF,
  M_BLKPART,
  M_BLKHEAD,
  M_BLKTYPETXT,
  M_BLKREFTXT,
  M_BLKCELL,
  M_BLKGROUPEND,
  M_COUNT
};
constexpr const char *kMsg[M_COUNT] = {
    "Alle Bauteile selektieren ?",
    "Alle Bauteile deselektieren ?",
    "Alle Bauteile wurden selektiert.",
    "Alle Bauteile wurden deselektiert.",
    "Bibliotheksteilname ? ",
    "Bibliotheksteilname :",
    "Bauteilmakroliste :",
    "Bibliotheksteilname(nsmuster) ? ",
    "Schaltungsblockname ? ",
    "Schaltungsblockname :",
    "Blockliste :",
    "Schaltungsblockname ? ",
    "Schaltungsblockreferenz ? ",
    "Datei : %s  Plan : %s  Bauteile : %d",
    " : %-10s ",
    " - Ende -",
    "Bauteilliste",
    "Datei : %s",
    "Plan : %s",
    "Bauteile : %d",
    "%s/%s %s",
    "unplatziert und deselektiert",
    "platziert und deselektiert",
    "unplatziert und selektiert",
    "platziert und selektiert",
    "UPS",
    " : %-10s %-10s %c ",
    "Blockliste",
    "Blocktyp : %s",
    "Blockreferenz : %s",
    "  %s %s",
    "Datei : %s  Plan : %s",
    "> Blocktyp : %s",
    "> Blockreferenz : %s",
    " : %-10s %c ",
    " *** ",
};

constexpr int kPopupMenu = 156;  // the part set menu
constexpr int kPopupAttr = 169;  // attribute kind
// The cell widths follow the formats in kMsg: M_CELL yields 3 + 10 + 1 = 14 characters for names
// of up to ten bytes, one less than this width.
constexpr int kCellWidth = 15;   // columns of a name cell of the text form
// M_LISTCELL yields 27 characters with two fields of ten and the state letter.
constexpr int kListCellWidth = 28;
// M_BLKCELL yields 16 characters, which leaves two spare columns.
constexpr int kBlockCellWidth = 18;
constexpr int kRuleLen = 42;  // dashes between the groups of a block list
// Buffers for a typed pattern are declared one byte larger for the terminating zero.
constexpr int kNameLen = 40;  // bytes of a typed pattern

// Keys of a part: the macro name, the block type, the block reference.
enum { K_MACRO = 0, K_BLKTYPE = 1, K_BLKREF = 2 };

std::string fmt(const char *f, ...) __attribute__((format(printf, 1, 2)));
// Formats into a fixed buffer, so a result is cut after 599 bytes.
std::string fmt(const char *f, ...) {
  char buf[600];
  va_list ap;
  va_start(ap, f);
  std::vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

bool placed(const LdmPart &p) { return p.USED & 1; }
bool marked(const LdmPart &p) { return p.USED & 2; }
// Changes bit 1 alone and leaves the placed bit as it was: USED 1 becomes 3 when marked and 1
// again when unmarked.
void setmark(LdmPart &p, bool on) { p.USED = char(on ? p.USED | 2 : p.USED & ~2); }

// Shows the refusal itself, so the commands only have to return -1.
bool islayout() {
  if (led_st().elemclass == 100) return true;
  led_msgbadlevel();
  return false;
}

// The macro name of part k, null without a macro.
const char *macroof(int k) {
  // MACRO is a pool index. An index without an entry, an entry of another type or one without data
  // all count as no macro.
  const LdmEntry *m = ldm_entry(ldm_net.parts[k].MACRO);
  if (!m || m->TYP != LDM_ITEM_MACRO || !m->data) return nullptr;
  return static_cast<const LdmMacro *>(m->data)->NAME;
}

// The attribute value of part k, null when it has none.
const char *attrof(int k, const char *name) {
  const char *v = nullptr;
  return ldm_partattrib(k, name, &v) == 0 ? v : nullptr;
}

// The key of part k as the lists show it ("-" when missing).
std::string keyof(int k, int key) {
  const char *v =
      key == K_MACRO ? macroof(k) : attrof(k, key == K_BLKTYPE ? "$blkname" : "$blkrname");
  // Parts without the attribute share the key "-", which gives them a block group of their own and
  // lets the pattern "-" reach them.
  return v ? v : "-";
}

// The state text (or letter) of part k.
int stateindex(const LdmPart &p) { return (marked(p) ? 2 : 0) + (placed(p) ? 1 : 0); }
char stateletter(const LdmPart &p) {
  const char *l = kMsg[M_STATELETTERS];  // "UPS"
  // Placed takes precedence, so the letter P does not tell whether the part is selected; S stands
  // for selected and still unplaced.
  return placed(p) ? l[1] : marked(p) ? l[2] : l[0];
}

// Candidates of a selecting operation: the unmarked parts when marking, else the marked ones.
bool candidate(const LdmPart &p, int on) { return marked(p) != (on != 0); }

// The answer of a pattern prompt or field: its first word in lower case.
std::string firstword(const char *text) {
  std::string s(text);
  // Leading blanks are skipped and the text ends at the next blank, so "  R1* x" gives "r1*". An
  // answer of blanks alone gives an empty word, which selbykey reports as a bad name.
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  size_t e = s.find(' ', b);
  s = s.substr(b, e == std::string::npos ? std::string::npos : e - b);
  // The cast is needed because tolower is undefined for negative char values.
  for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Asks select or deselect: 1 select, 0 deselect, -1 cancelled.
int askmode() {
  int mode = -1;
  return led_askselmode(&mode, 0) < 0 ? -1 : mode;
}

// ---- Selection dialog of macros and blocks -------------------------------------------------

// The row of part k in a block dialog list, its name padded to width.
std::string blockrow(int k, int width) {
  std::string value;
  led_partvalue(k, &value, 0);
  const char *mac = macroof(k);
  const char *bt = attrof(k, "$blkname"), *br = attrof(k, "$blkrname");
  const char *name = ldm_net.parts[k].NAME;
  // The block column shows "-" without a type, the type alone without a reference, and otherwise
  // type/reference. A reference without a type is therefore not shown.
  if (!bt) return fmt("%-*s %s %s %s", width, name, "-", mac ? mac : "", value.c_str());
  if (!br) return fmt("%-*s %s %s %s", width, name, bt, mac ? mac : "", value.c_str());
  return fmt("%-*s %s/%s %s %s", width, name, bt, br, mac ? mac : "", value.c_str());
}

// The distinct keys of the candidate parts in ascending byte order.
std::vector<std::string> keylist(int key, int on) {
  // The set removes duplicates and sorts in one go.
  std::set<std::string> s;
  for (int k = 0; k < ldm_net.nparts; ++k)
    if (candidate(ldm_net.parts[k], on)) s.insert(keyof(k, key));
  return {s.begin(), s.end()};
}

// Shows dialog 1006 (key K_MACRO) or 1007 once; field receives the typed text. The dialog's
// result; -3 when it could not be built.
int seldialog(int key, const std::vector<std::string> &keys, char *field) {
  const bool mac = key == K_MACRO;
  const int dlg = mac ? LYT_PSET_DLGMACRO : LYT_PSET_DLGBLOCK;
  double w = 99.2, h = 17.2;
  // A failed call may leave the sizes in any state, so both defaults are set again.
  if (vis_dialgetpos(dlg, &w, &h) != 0) w = 99.2, h = 17.2;
  w = std::max(w, 80.0);
  h = std::max(h, 6.2);
  // Five equal columns with gaps of 2.8 share the width. For w = 99.2, c is 17 and step 19.8, so
  // the last list starts at 79.7 and ends at 96.7; for h = 17.2 the lists get a height of 12.
  const double c = (w - 14.2) * 0.2, step = c + 2.8, lh = h - 5.2;
  int width = 0;
  for (int k = 0; k < ldm_net.nparts; ++k)
    width = std::max(width, int(std::strlen(ldm_net.parts[k].NAME)));
  // One more than the longest part name, so that the texts behind the names line up in all rows.
  ++width;
  vis_dialclr();
  bool ok = true;
  // After the first failure further calls add nothing and return -1, so the whole build needs only
  // the one check of ok at its end.
  auto add = [&ok](unsigned flags, int aux, int ival, const char *text, int cap, double x, double y,
                   double ww, double hh, const char *label) {
    int i = ok ? vis_dialadd(flags, aux, 0, ival, 0, 0, 0, text, cap, x, y, ww, hh, label) : -1;
    ok = ok && i >= 0;
    return i;
  };
  // The field starts where the label's text ends (a later column would move every column
  // right of it as far).
  const double fx = std::max(21.0, 0.5 + vis_dlglabelneed(kMsg[mac ? M_MACLABEL : M_BLKLABEL]));
  add(VIS_DK_LABEL, 0, 0, nullptr, 0, 0.5, 0, fx - 1, 0, kMsg[mac ? M_MACLABEL : M_BLKLABEL]);
  // The item number is kept for two uses: the first list is given it below, and the typed text is
  // read back from it after the dialog.
  int f = add(VIS_DK_TEXT | (mac ? VIS_DF_LOWERINPUT : 0u), 0, 0, field, kNameLen, fx, 0, 18, 0,
              nullptr);
  add(VIS_DK_HLINE, 0, 0, nullptr, 0, 0, 1.4, w, 0, nullptr);
  static constexpr int kHead[4] = {0, 1, 3, 4};  // the part selection dialog's state headings
  // A heading wider than its column goes over two lines; the lists then start lower.
  const char *texts[5] = {kMsg[mac ? M_MACLIST : M_BLKLIST]};
  for (int col = 1; col < 5; ++col) texts[col] = led_msg(LED_M_SELCOL0 + kHead[col - 1]);
  const VisDlgHeads heads = vis_dlgheads(texts, 5, c);
  for (int col = 0; col < 5; ++col) {
    const double x = 0.5 + col * step;
    // The line stands in the middle of the 2.8 wide gap to the left of the column.
    if (col) add(VIS_DK_VLINE, 0, 0, nullptr, 0, x - 1.4, 1.4, 0, lh + 1.4, nullptr);
    add(VIS_DK_LABEL, 0, 0, nullptr, 0, x, 1.6, c, heads.rows, heads.text[col].c_str());
    // A second heading line moves the list down and takes the same amount from its height, so the
    // lower edge stays in place.
    add(VIS_DK_LIST | VIS_DF_HSCROLL, col ? -1 : f, -1, nullptr, 0, x, 2.6 + heads.down, c,
        lh - heads.down, nullptr);
    if (col == 0) {
      for (size_t i = 0; i < keys.size(); ++i)
        add(VIS_DK_ROW, 0, int(i), nullptr, 0, 0, 0, 0, 0, keys[i].c_str());
      continue;
    }
    // Columns 1 and 2 hold the selected parts, 3 and 4 the others; the even columns hold the
    // placed ones. Each part thus appears in exactly one of the four lists.
    const bool wantmark = col <= 2, wantplaced = col == 2 || col == 4;
    for (int k = 0; k < ldm_net.nparts; ++k) {
      const LdmPart &p = ldm_net.parts[k];
      if (marked(p) != wantmark || placed(p) != wantplaced) continue;
      add(VIS_DK_ROW, 0, k, nullptr, 0, 0, 0, 0, 0,
          (mac ? led_partrow(k, width) : blockrow(k, width)).c_str());
    }
  }
  add(VIS_DK_HLINE, 0, 0, nullptr, 0, 0, h - 2.2, w, 0, nullptr);
  add(VIS_DK_OK, 0, 0, nullptr, 0, 0.5, h - 1.7, 0, 0, nullptr);
  // Cancel after OK's text (a column left of the others would move all of them right).
  add(VIS_DK_CANCEL, 0, 0, nullptr, 0,
      std::max(6.0, 1 + vis_dlgbuttonneed(vis_libtext(VIS_TXT_OK))), h - 1.7, 0, 0, nullptr);
  // The half-built dialog is cleared before leaving. The caller takes -3 as lack of memory.
  if (!ok) {
    vis_dialclr();
    return -3;
  }
  // The same dialog number as in the size query at the top.
  vis_dialkey = dlg;
  std::string title = std::string("!") + kMsg[mac ? M_MACTITLE : M_BLKTITLE];
  int r = vis_dialask(title.c_str(), 0, 1.0, w, h);
  int n = 0;
  // The typed text has to be copied out before vis_dialclr below discards the items.
  VisDialItem *items = vis_dialitems(0, &n);
  if (items && f >= 0 && f < n && items[f].text)
    std::snprintf(field, kNameLen + 1, "%s", items[f].text);
  vis_dialclr();
  return r;
}

// The text form: the header, the candidate names in columns, " - Ende -"; then the prompt.
// The first word of the answer in lower case; empty when the answer was empty or cancelled.
std::string textform(int key, int on, bool *answered) {
  std::vector<std::string> lines, cells;
  for (int k = 0; k < ldm_net.nparts; ++k) {
    const LdmPart &p = ldm_net.parts[k];
    bool take = key == K_MACRO ? candidate(p, on) : marked(p);
    if (!take) continue;
    cells.push_back(fmt(kMsg[M_CELL], p.NAME));
  }
  int rows = 0, cols = 0;
  vis_textwinsize(&rows, &cols);
  vis_textwinend();
  // The count in the header is that of all netlist parts, not of the cells listed beneath it.
  lines.push_back(
      fmt(kMsg[M_TEXTHEAD], led_st().file.c_str(), led_st().elemname.c_str(), ldm_net.nparts));
  lines.push_back("");
  for (std::string &l : lyt_textcolumns(cells, kCellWidth, cols)) lines.push_back(std::move(l));
  lyt_textpages(lines, kMsg[M_END], 0, 0);
  char answer[kNameLen + 1] = "";
  int prompt = key == K_MACRO ? M_MACPROMPT : key == K_BLKTYPE ? M_BLKPROMPT : M_REFPROMPT;
  vis_readtext(kMsg[prompt], answer, kNameLen);
  // Ends the text even if the input filled the whole buffer.
  answer[kNameLen] = 0;
  *answered = answer[0] && !(answer[0] == VIS_CANCELCHAR && answer[1] == 0);
  // A cancel character on its own counts as no answer. Blanks alone do count as one, but lead to
  // an empty pattern.
  return *answered ? firstword(answer) : "";
}

// The selection by macro (key K_MACRO) or circuit block (K_BLKTYPE, K_BLKREF).
int selbykey(int key) {
  // Repeats the question after each pattern, so several selections can follow one another under
  // the mode chosen at the start, until the user cancels or enters nothing.
  if (!islayout()) return -1;
  int on = askmode();
  if (on < 0) return 0;
  int r = 0;
  for (;;) {
    std::string pattern;
    // A nonzero result means that no dialog can be used, and the text form takes its place.
    if (vis_dialclr() != 0) {
      bool answered = false;
      pattern = textform(key, on, &answered);
      if (!answered) break;
    } else {
      // Built anew in each round, because the previous match changed the marks and with them the
      // candidates.
      std::vector<std::string> keys = keylist(key, on);
      if (keys.empty()) {
        vis_msgbox(VIS_BOX_ERROR, led_msg(on ? LED_M_SELNOUNSEL : LED_M_SELNOSEL), "");
        return 0;
      }
      char field[kNameLen + 1] = "";
      int d = seldialog(key, keys, field);
      if (d == -3) {
        vis_errnomem();
        r = -1;
        break;
      }
      // The next seldialog call reads the size again and lays out the columns for it.
      if (d == -2) continue;  // resized: shown again
      if (d != 0 || !field[0]) break;
      pattern = firstword(field);
    }
    if (pattern.empty()) {
      vis_errname();
      break;
    }
    lyt_psetmatch(key, pattern.c_str(), on);
  }
  led_redraw();
  return r;
}

// ---- Lists ----------------------------------------------------------------------------------

// The part list's text form.
void partlisttext() {
  std::vector<std::string> cells;
  for (int k = 0; k < ldm_net.nparts; ++k) {
    const LdmPart &p = ldm_net.parts[k];
    const char *m = macroof(k);
    // A missing macro shows as "?" here, whereas the block groups use "-" for a missing key.
    cells.push_back(fmt(kMsg[M_LISTCELL], p.NAME, m ? m : "?", stateletter(p)));
  }
  int rows = 0, cols = 0;
  vis_textwinsize(&rows, &cols);
  vis_textwinend();
  std::vector<std::string> lines{
      fmt(kMsg[M_TEXTHEAD], led_st().file.c_str(), led_st().elemname.c_str(), ldm_net.nparts), ""};
  for (std::string &l : lyt_textcolumns(cells, kListCellWidth, cols)) lines.push_back(std::move(l));
  lyt_textpages(lines, kMsg[M_END], 0, 1);
}

// The distinct keys of all parts with their parts (table order), keys in ascending byte order.
std::vector<std::pair<std::string, std::vector<int>>> blockgroups(int ref) {
  std::vector<std::pair<std::string, std::vector<int>>> out;
  std::set<std::string> keys;
  // The first pass collects the keys and the second goes over all parts once per key, which keeps
  // the parts of a group in table order. The "-" group sorts ahead of keys that begin with a
  // letter or digit.
  for (int k = 0; k < ldm_net.nparts; ++k) keys.insert(keyof(k, ref ? K_BLKREF : K_BLKTYPE));
  for (const std::string &key : keys) {
    out.push_back({key, {}});
    for (int k = 0; k < ldm_net.nparts; ++k)
      if (keyof(k, ref ? K_BLKREF : K_BLKTYPE) == key) out.back().second.push_back(k);
  }
  return out;
}

void blocklisttext(int ref) {
  int rows = 0, cols = 0;
  vis_textwinsize(&rows, &cols);
  vis_textwinend();
  std::vector<std::string> lines{
      fmt(kMsg[M_BLKHEAD], led_st().file.c_str(), led_st().elemname.c_str()), ""};
  for (const auto &g : blockgroups(ref)) {
    lines.push_back(fmt(kMsg[ref ? M_BLKREFTXT : M_BLKTYPETXT], g.first.c_str()));
    std::vector<std::string> cells;
    for (int k : g.second)
      cells.push_back(fmt(kMsg[M_BLKCELL], ldm_net.parts[k].NAME, stateletter(ldm_net.parts[k])));
    // The closing mark is a cell like the others, so it follows directly after the group's last
    // part.
    cells.push_back(kMsg[M_BLKGROUPEND]);
    // Each group is divided into columns on its own, so its heading and parts never share a line
    // with another group.
    for (std::string &l : lyt_textcolumns(cells, kBlockCellWidth, cols))
      lines.push_back(std::move(l));
  }
  lyt_textpages(lines, kMsg[M_END], 0, 1);
}

// Adapts the menu function to the command table's signature; the three arguments are not used.
int cmd311(int, int, int) { return led_partsetmenu(); }

}  // namespace

// Works on the whole netlist and returns the number of matching parts, including those that
// already had the wanted mark. Placement is not considered.
int lyt_psetmatch(int key, const char *pattern, int on) {
  int n = 0;
  for (int k = 0; k < ldm_net.nparts; ++k) {
    bool match;
    if (key == K_MACRO) {
      const char *m = macroof(k);
      // A part without a macro matches no pattern, not even "*".
      match = m && utl_wildmatchi(m, pattern);
    } else {
      std::string v = keyof(k, key);
      // A block reference can match in two ways: the pattern fits the whole value, or utl_listfind
      // finds it in the value.
      match = utl_wildmatchi(v.c_str(), pattern) ||
              (key == K_BLKREF && utl_listfind(v.c_str(), pattern) != 0);
    }
    if (!match) continue;
    setmark(ldm_net.parts[k], on != 0);
    ++n;
  }
  return n;
}

int led_setselall() {
  if (!islayout()) return -1;
  int on = askmode();
  if (on < 0) return 0;
  // Any answer but 1 leaves all marks as they were.
  if (vis_confirmcmd(kMsg[on ? M_ASKALLSEL : M_ASKALLDESEL]) != 1) return 0;
  for (int k = 0; k < ldm_net.nparts; ++k) setmark(ldm_net.parts[k], on != 0);
  vis_statmsg(kMsg[on ? M_ALLSEL : M_ALLDESEL]);
  return 0;
}

int led_setselname() {
  if (!islayout()) return -1;
  int on = askmode();
  if (on < 0) return 0;
  for (;;) {
    char name[LED_SEL_NAMELEN + 1] = "";
    int index = -1;
    // Offers only parts whose mark would change: unselected ones when selecting, selected ones
    // when deselecting.
    int r = led_askpartname(name, nullptr, nullptr, &index, 0,
                            on ? LED_PART_UNSELECTED : LED_PART_SELECTED, 1);
    if (r < 0 || !name[0]) break;
    // A name that belongs to the returned part marks that part alone. The index is checked against
    // the name because the text may be a pattern instead, which the loop below applies to all
    // parts, so "r1*" takes R1 and R10 alike.
    if (index >= 0 && index < ldm_net.nparts && utl_stricmp(ldm_net.parts[index].NAME, name) == 0) {
      setmark(ldm_net.parts[index], on != 0);
      continue;
    }
    for (int k = 0; k < ldm_net.nparts; ++k)
      if (utl_wildmatchi(ldm_net.parts[k].NAME, name)) setmark(ldm_net.parts[k], on != 0);
  }
  return 0;
}

int led_setselmacro() { return selbykey(K_MACRO); }
int led_setselblock(int ref) { return selbykey(ref ? K_BLKREF : K_BLKTYPE); }

int led_setselattr() {
  if (!islayout()) return -1;
  int on = askmode();
  if (on < 0) return 0;
  int kind = LED_MENU_AGAIN;
  while (kind == LED_MENU_AGAIN) kind = led_menuinput(kPopupAttr, -1, 0);
  // Also catches a cancelled menu, since only the attribute kinds from parts to nets go on.
  if (kind < LED_ATTR_PARTS || kind > LED_ATTR_NETS) return 0;
  char name[LED_CHOOSE_NAMELEN + 1] = "", value[LED_CHOOSE_VALUELEN + 1] = "";
  int a = led_askattrval(kind, name, value);
  // Only 1 means that name and value were given; a negative result is passed on as -1, and
  // anything else ends quietly.
  if (a != 1) return a < 0 ? -1 : 0;
  const char *v = nullptr;
  for (int k = 0; k < ldm_net.nparts; ++k) {
    LdmPart &p = ldm_net.parts[k];
    bool match = false;
    if (kind == LED_ATTR_PARTS) {
      // v is looked at only after the lookup has succeeded, so a value left from an earlier part
      // cannot match.
      match = ldm_partattrib(k, name, &v) == 0 && v && utl_wildmatch(v, value);
    } else {
      // One matching pin is enough for the whole part, and the loop stops there.
      for (int i = 0; i < p.PINN && !match; ++i) {
        if (kind == LED_ATTR_PINS) {
          match = ldm_pinattrib(k, i, name, &v) == 0 && v && utl_wildmatch(v, value);
        } else {
          // The net is found through the pin's TREE number. A pin without a net gives a negative
          // number and cannot match.
          int net = ldm_findnetnum(p.pins[i].TREE);
          match = net >= 0 && ldm_netattrib(net, name, &v) == 0 && v && utl_wildmatch(v, value);
        }
      }
    }
    // Parts that do not match keep their mark, so repeated calls add to or take from the present
    // selection.
    if (match) setmark(p, on != 0);
  }
  return 0;
}

std::vector<std::string> lyt_partlistlines() {
  std::vector<std::string> out;
  for (int k = 0; k < ldm_net.nparts; ++k) {
    const LdmPart &p = ldm_net.parts[k];
    const char *m = macroof(k);
    // A row reads like "R1/r0805 platziert und selektiert"; the rows keep the order of the part
    // table.
    out.push_back(fmt(kMsg[M_LISTROW], p.NAME, m ? m : "?", kMsg[M_STATE0 + stateindex(p)]));
  }
  return out;
}

std::vector<std::string> lyt_blocklistlines(int ref) {
  std::vector<std::string> out;
  for (const auto &g : blockgroups(ref)) {
    // The rule goes before every group but the first, so the list neither starts nor ends with
    // one.
    if (!out.empty()) out.push_back(std::string(kRuleLen, '-'));
    out.push_back(fmt(kMsg[ref ? M_BLKREF : M_BLKTYPE], g.first.c_str()));
    for (int k : g.second)
      out.push_back(fmt(kMsg[M_BLKPART], ldm_net.parts[k].NAME,
                        kMsg[M_STATE0 + stateindex(ldm_net.parts[k])]));
  }
  return out;
}

int led_partlist() {
  if (!islayout()) return -1;
  // As in selbykey, a nonzero result leads to the text form, which needs no dialog.
  if (vis_dialclr() != 0) {
    partlisttext();
    return 0;
  }
  const LytTextDlg d{LYT_PSET_DLGLIST, kMsg[M_LISTTITLE], 61.8, 16.2, 40, 6.2};
  return lyt_textdialog(
      d,
      {fmt(kMsg[M_FILE], led_st().file.c_str()), fmt(kMsg[M_PLAN], led_st().elemname.c_str()),
       fmt(kMsg[M_PARTS], ldm_net.nparts)},
      lyt_partlistlines());
}

int led_blocklist(int ref) {
  if (!islayout()) return -1;
  if (vis_dialclr() != 0) {
    blocklisttext(ref);
    return 0;
  }
  const LytTextDlg d{LYT_PSET_DLGBLKLIST, kMsg[M_BLKLISTTITLE], 61.8, 15.4, 40, 6.2};
  return lyt_textdialog(
      d, {fmt(kMsg[M_FILE], led_st().file.c_str()), fmt(kMsg[M_PLAN], led_st().elemname.c_str())},
      lyt_blocklistlines(ref));
}

int led_partsetmenu() {
  if (!islayout()) return -1;
  for (;;) {
    // Answers 0 to 8 run one operation each and then return to the menu. A cancelled operation
    // gives 0 and therefore does not close it.
    int e = led_menuinput(kPopupMenu, -1, 0);
    int r = 0;
    switch (e) {
      case 0: r = led_setselall(); break;
      case 1: r = led_setselname(); break;
      case 2: r = led_setselmacro(); break;
      case 3: r = led_setselblock(0); break;
      case 4: r = led_setselblock(1); break;
      case 5: r = led_setselattr(); break;
      case 6: r = led_partlist(); break;
      case 7: r = led_blocklist(0); break;
      case 8: r = led_blocklist(1); break;
      default: return 0;  // "%Fertig", cancelled or another answer
    }
    // An operation that failed ends the menu and passes its error on to the command.
    if (r < 0) return r;
    // The loop has to end here, or the newly picked command would wait behind this menu.
    if (vis_input.menucmd >= 0) return 0;  // a command was picked from the main menu meanwhile
  }
}

// Command 311 reaches the part set menu only after this call.
void lyt_partsetwire() { lyt_sethandler(311, cmd311); }
