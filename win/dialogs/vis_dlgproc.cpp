// The dialog procedure of every parameter dialog, the read-back of the controls into the items
// and the changes a program makes to an open dialog.
//
// Terms: "read back" is vis_dialcheck (every control into its item, values checked); "end with
// c" sets the modal result to c and ends the modal loop; "call back (a, f, v, t)" calls the
// modeless callback with (slot, a, f, v, t) and resets the pointer to the arrow. The modal
// callback gets selection reports only.
//
// The read-back is all or nothing: the values of every control are read and checked first and
// stored into the items only when every check passed, so a dialog that ends through an action
// code after a failed check hands back the items as they were.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>

#include "plq_dialog.h"
#include "vis_display.h"
#include "vis_dlg_int.h"
#include "vis_init.h"
#include "vis_mainwin.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_picture.h"
#include "vis_svc.h"

namespace {

using Items = std::vector<VisDialItem>;

// No range check here, so s must already be a valid slot. Slot 0 is the modal dialog and every
// other slot a modeless one, which is what the tests of s == 0 below decide.
VisDialSlot &slotof(int s) { return vis_dlg.slots[s]; }

// Builds the argument that vis_fieldread and vis_fieldtype take. It is a copy: readitem carries
// ival and rval back into its ReadBack, while numcommand drops the copy, so typing in a number
// field leaves the item's value alone until the next read-back.
VisNumField numfield(const VisDialItem &it) {
  return VisNumField{vis_dlgkind(it) == VIS_DK_REAL,
                     it.flags,
                     it.aux,
                     it.action,
                     it.ival,
                     it.rmin,
                     it.rmax,
                     it.rval};
}

// Message handlers get an index by subtracting VIS_DLG_IDBASE from a control id, so an id of
// something else comes out negative or past the end and is turned away here.
bool validindex(const Items &items, int i) { return i >= 0 && size_t(i) < items.size(); }

bool hasbuffer(const VisDialItem &it) { return it.text && it.textcap > 0; }

// Copies text into an item's own buffer (at most textcap bytes).
void storetext(VisDialItem &it, const std::string &t) {
  if (!hasbuffer(it)) return;
  // textcap does not count the terminator: n can equal textcap and the zero then goes to
  // text[textcap], so the buffer must hold textcap + 1 bytes. With textcap 8, a text of 12
  // characters leaves 8 characters and the zero in text[8].
  size_t n = std::min(t.size(), size_t(it.textcap));
  std::memcpy(it.text, t.data(), n);
  it.text[n] = 0;
}

// Only sets the state that the modal loop looks at; the caller runs on after it, and a later call
// replaces the result of an earlier one.
void endwith(int c) {
  vis_dlg.result = c;
  vis_dlg.done = 1;
}

// The callback gets "" for a null t, so it needs no null test. The pointer is reset even when no
// callback is set.
void callback(int s, int a, int f, int v, const char *t) {
  if (vis_dlg.modelesscall) vis_dlg.modelesscall(s, a, f, v, t ? t : "");
  vis_setcursor(0);
}

// Ends a modal dialog with c, or calls back (c, 0, v, t) in a modeless one.
void act(int s, int c, int v, const char *t) {
  if (s == 0)
    endwith(c);
  else
    callback(s, c, 0, v, t);
}

// The place is saved before the dialog is ended, while its window can still be asked for its
// position. No control is read back here.
void cancelmodal(int s) {
  VisDialSlot &sl = slotof(s);
  vis_dlg.cancelled = 1;
  if (sl.place >= 0) vis_dialsaveplace(sl.place, sl.window, s);
  endwith(-1);
}

// --- Read-back ---------------------------------------------------------------------------------

// Values read from the controls, stored into the items only when every check passed.
struct ReadBack {
  Items vals;                        // shallow copies of the items with the values read
  // Keyed by item index. The texts are kept apart because the copies in vals share the text
  // pointers of the items: writing through them would change the items before all checks had
  // passed.
  std::map<int, std::string> texts;  // new texts of text fields
};

// Reads one item; -1 with the report on a failed check.
int readitem(int s, int i, ReadBack &rb, VisFieldReport *rep) {
  VisDialSlot &sl = slotof(s);
  const Items &items = sl.items;
  const VisDialItem &it = items[size_t(i)];
  VisDialItem &v = rb.vals[size_t(i)];
  int dlg = sl.window, id = it.ctlid;
  // An item without a control keeps the values copied into rb.vals, so storing them later changes
  // nothing.
  if (!id) return 0;
  switch (vis_dlgkind(it)) {
    case VIS_DK_TEXT: {
      std::string t = plq_dlggettext(dlg, id);
      if (it.flags & VIS_DF_UNSET) t = vis_unsetread(t.c_str());
      rb.texts[i] = t;
      break;
    }
    case VIS_DK_CHECK:
    case VIS_DK_CHECKTEXT: v.ival = plq_dlggetcheck(dlg, id); break;
    // A radio group is the VIS_DK_RADIO item and the VIS_DK_RADIONEXT items directly after it; the
    // first item of another kind ends it. The group's value is the aux of the checked button, kept
    // in the first button's ival: with aux values 1, 2 and 5 and the third button checked, ival
    // becomes 5. With none checked it keeps its old value.
    case VIS_DK_RADIO:
      for (size_t j = size_t(i); j < items.size(); ++j) {
        if (j > size_t(i) && vis_dlgkind(items[j]) != VIS_DK_RADIONEXT) break;
        if (plq_dlggetcheck(dlg, items[j].ctlid)) v.ival = items[j].aux;
      }
      break;
    case VIS_DK_COMBO: {
      std::vector<int> rows = vis_dlgrows(items, i, VIS_DK_COMBOENTRY);
      int sel = plq_dlgcursel(dlg, id);
      if (sel >= 0 && size_t(sel) < rows.size()) {  // none selected: the item stays
        v.ival = items[size_t(rows[size_t(sel)])].ival;
        // The label is taken from the dialog's own items and not from rb.vals, because a drop-down
        // without a buffer keeps this pointer after rb is gone.
        v.text = const_cast<char *>(items[size_t(rows[size_t(sel)])].label);
      }
      break;
    }
    case VIS_DK_LIST: {
      std::vector<int> rows = vis_dlgrows(items, i, VIS_DK_ROW);
      int sel = plq_dlgcursel(dlg, id);
      // Unlike a drop-down, a list without a selection does not keep its old value but gets -1.
      v.ival = sel >= 0 && size_t(sel) < rows.size() ? items[size_t(rows[size_t(sel)])].ival : -1;
      break;
    }
    case VIS_DK_MULTILIST: {
      std::vector<int> rows = vis_dlgrows(items, i, VIS_DK_ROW);
      // A multi-selection list has no value of its own; the selection state goes into the aux of
      // each row item.
      for (size_t r = 0; r < rows.size(); ++r)
        rb.vals[size_t(rows[r])].aux = plq_dlgrowsel(dlg, id, int(r));
      break;
    }
    case VIS_DK_LISTVIEW: {
      VisDialMetrics m = vis_dlgmetrics();
      std::vector<int> rows = vis_dlgrows(items, i, VIS_DK_ROW);
      int col = 0;
      for (int r : rows) {  // the column headers directly after the view
        if (items[size_t(r)].aux != 2) break;
        // Reverses the width calculation of filllistview, so that a column the user dragged keeps
        // its width in item units. With m.C 4 and m.bux 8 the divisor is 4 * 8 / 4 = 8, and a
        // column of 80 pixels gives w = 10.
        rb.vals[size_t(r)].w = plq_dlgcolumnwidth(dlg, id, col++) / (m.C * m.bux / 4.0);
      }
      v.ival = -1;
      int sel = plq_dlgcursel(dlg, id), line = -1;
      for (int r : rows)
        if (items[size_t(r)].aux == 1 && ++line == sel) v.ival = items[size_t(r)].ival;
      break;
    }
    case VIS_DK_INT:
    case VIS_DK_REAL: {
      VisNumField f = numfield(it);
      std::string t = plq_dlggettext(dlg, id);
      // On a failed check the reason and the part of the text to mark are in rep, and the items
      // are still untouched because only rb has been written so far.
      if (vis_fieldread(&f, t.c_str(), sl.unitcode, sl.scale, rep) < 0) return -1;
      v.ival = f.ival;
      v.rval = f.rval;
      break;
    }
    default: break;
  }
  return 0;
}

void reportfailure(int s, int i, const VisFieldReport &rep) {
  VisDialSlot &sl = slotof(s);
  // Taken before the message box opens, since the dialog may be gone when the box returns; the
  // window is tested again for the same reason before it is used.
  int id = sl.items[size_t(i)].ctlid;
  vis_msgboxf(VIS_BOX_ERROR, "%s", nullptr, rep.message);
  vis_dlg.failmark = 1;
  // This marks the failure for callers such as listoptions but does not end the dialog, as done is
  // not set.
  if (s == 0) vis_dlg.result = VIS_DLG_FAILMARK;
  if (!plq_dlgexists(sl.window)) return;
  plq_dlgraise(sl.window);
  plq_dlgsetfocus(sl.window, id);
  plq_dlgsetselection(sl.window, id, rep.selstart, rep.sellen);
}

}  // namespace

void vis_dialcancel(int s) { cancelmodal(s); }

// Answers 0 when everything was stored and -1 on a failed check, an invalid slot or a slot without
// a window. Items are read in order and the first failure stops the loop, so the user gets one
// message at a time. Many callers ignore the answer and go on with the item values of the last
// good read-back.
int vis_dialcheck(int s) {
  if (s < 0 || s >= VIS_DLG_NSLOTS || !slotof(s).window) return -1;
  VisDialSlot &sl = slotof(s);
  ReadBack rb;
  // Starting from a full copy lets the second loop store every item alike: whatever readitem did
  // not set is written back unchanged.
  rb.vals = sl.items;
  for (size_t i = 0; i < sl.items.size(); ++i) {
    VisFieldReport rep;
    if (readitem(s, int(i), rb, &rep) < 0) {
      reportfailure(s, int(i), rep);
      return -1;
    }
  }
  for (size_t i = 0; i < sl.items.size(); ++i) {
    VisDialItem &it = sl.items[i];
    const VisDialItem &v = rb.vals[i];
    it.ival = v.ival;
    it.rval = v.rval;
    it.aux = v.aux;
    it.w = v.w;
    // A drop-down points at its entry's label; one with a buffer of its own gets a copy.
    if (vis_dlgkind(it) == VIS_DK_COMBO && v.text != it.text) {
      if (hasbuffer(it))
        storetext(it, v.text);
      else
        it.text = v.text;
    }
  }
  // Cut to each field's capacity by storetext; a text field without a buffer loses its text here.
  for (const auto &kv : rb.texts) storetext(sl.items[size_t(kv.first)], kv.second);
  return 0;
}

// --- Filling controls ----------------------------------------------------------------------------

void vis_dlgscrolllist(int s, int i, const char *key) {
  VisDialSlot &sl = slotof(s);
  const VisDialItem &list = sl.items[size_t(i)];
  std::vector<int> rows = vis_dlgrows(sl.items, i, VIS_DK_ROW);
  if (rows.empty()) return;
  // The first row whose label is not less than key becomes the top row, which makes sense only
  // with rows sorted in strcmp order. With rows "alpha", "delta" and "mike", key "c" gives row 1,
  // and key "z" finds none and keeps the last row, 2.
  int top = int(rows.size()) - 1;
  for (size_t r = 0; r < rows.size(); ++r)
    if (std::strcmp(sl.items[size_t(rows[r])].label, key) >= 0) {
      top = int(r);
      break;
    }
  plq_dlgsettop(sl.window, list.ctlid, top);
}

namespace {

// Rows are added in item order, so row r of the control is entry r of vis_dlgrows; every reader of
// a list selection depends on this. In a single-selection list the first row whose ival equals the
// list's is selected, and -1 clears the selection when none matches.
void filllist(int s, int i) {
  VisDialSlot &sl = slotof(s);
  VisDialItem &list = sl.items[size_t(i)];
  int dlg = sl.window, id = list.ctlid;
  bool multi = vis_dlgkind(list) == VIS_DK_MULTILIST;
  std::vector<int> rows = vis_dlgrows(sl.items, i, VIS_DK_ROW);
  plq_dlgclearrows(dlg, id);
  for (int r : rows) plq_dlgaddrow(dlg, id, sl.items[size_t(r)].label);
  if (list.flags & VIS_DF_MULTICOL) plq_dlgsetcolwidth(dlg, id, int(list.rmin));
  int sel = -1;
  for (size_t r = 0; r < rows.size(); ++r) {
    const VisDialItem &row = sl.items[size_t(rows[r])];
    if (multi && row.aux) plq_dlgsetrowsel(dlg, id, int(r), 1);
    if (!multi && sel < 0 && row.ival == list.ival) sel = int(r);
  }
  if (!multi) plq_dlgsetcursel(dlg, id, sel);
}

// The aux of a row item gives its role: 2 is a column header, 1 starts a line, and other values
// are further cells of the current line. With aux values 2, 2, 1, 0, 1, 0 there are two columns
// and two lines, each with its own label in the first column and one cell in the second. A refill
// passes columns as false, or the headers would be added a second time.
void filllistview(int s, int i, bool columns) {
  VisDialSlot &sl = slotof(s);
  VisDialItem &lv = sl.items[size_t(i)];
  int dlg = sl.window, id = lv.ctlid;
  VisDialMetrics m = vis_dlgmetrics();
  plq_dlgclearrows(dlg, id);
  int line = -1, cell = 0, sel = -1;
  for (int r : vis_dlgrows(sl.items, i, VIS_DK_ROW)) {
    const VisDialItem &row = sl.items[size_t(r)];
    if (row.aux == 2) {
      if (columns) plq_dlgaddcolumn(dlg, id, row.label, vis_dlgdux(m, m.C * row.w));
    } else if (row.aux == 1) {
      line = plq_dlgaddline(dlg, id, row.label);
      cell = 0;
      if (sel < 0 && row.ival == lv.ival) sel = line;
    } else if (line >= 0) {
      plq_dlgsetcell(dlg, id, line, ++cell, row.label);
    }
  }
  plq_dlgsetcursel(dlg, id, sel);
}

// Shows the picture of pixmap area n (2..31) in an image item (a copy made now).
int showarea(int s, VisDialItem &it, int n) {
  VisDialSlot &sl = slotof(s);
  int aw, ah, uw, uh;
  const uint32_t *px = n >= 2 && n < 32 ? vis_picturepixels(n) : nullptr;
  if (!px || vis_picturesize(n, &aw, &ah, &uw, &uh) != 0) return -1;
  // An imagesrc of 0 means the image was made here and belongs to the item, so it is released
  // before being replaced. This comes after the checks above, so an area without a picture answers
  // -1 and leaves the old image showing.
  if (it.image && it.imagesrc == 0) plq_imagefree(it.image);
  it.image = plq_imagefrompixels(px, aw, ah);
  it.imagesrc = 0;
  plq_dlgsetimage(sl.window, it.ctlid, it.image);
  return 0;
}

void fillcombo(int s, int i) {
  VisDialSlot &sl = slotof(s);
  VisDialItem &cb = sl.items[size_t(i)];
  plq_dlgclearrows(sl.window, cb.ctlid);
  // pos counts the entries as they are added, because the control wants a row position and not an
  // item index. The first entry with the drop-down's ival is selected, or none.
  int sel = -1, pos = 0;
  for (int r : vis_dlgrows(sl.items, i, VIS_DK_COMBOENTRY)) {
    plq_dlgaddrow(sl.window, cb.ctlid, sl.items[size_t(r)].label);
    if (sel < 0 && sl.items[size_t(r)].ival == cb.ival) sel = pos;
    ++pos;
  }
  plq_dlgsetcursel(sl.window, cb.ctlid, sel);
}

// The key that chooses a list's first visible row at dialog start: its label, else the text of
// its linked field; null without one.
const char *topkey(const Items &items, const VisDialItem &list) {
  // listcommand writes the text of the selected row into the label, so a list whose items are used
  // again opens near the last choice.
  if (list.label[0]) return list.label;
  if (validindex(items, list.aux) && hasbuffer(items[size_t(list.aux)]))
    return items[size_t(list.aux)].text;
  return nullptr;
}

void startitem(int s, int i) {
  VisDialSlot &sl = slotof(s);
  VisDialItem &it = sl.items[size_t(i)];
  int dlg = sl.window, id = it.ctlid;
  unsigned k = vis_dlgkind(it);
  switch (k) {
    case VIS_DK_TEXT:
      // vis_unsetshow is the counterpart of vis_unsetread in readitem; a field with VIS_DF_UNSET
      // must go through both, or its shown form would be stored as its value.
      plq_dlgsettext(dlg, id, (it.flags & VIS_DF_UNSET) ? vis_unsetshow(it.text) : it.text);
      plq_dlgsetlimit(dlg, id, it.textcap);
      break;
    case VIS_DK_CHECK:
    case VIS_DK_CHECKTEXT: plq_dlgsetcheck(dlg, id, it.ival != 0); break;
    case VIS_DK_INT:
    // One less than VIS_FIELDTEXT leaves room for the terminator in buffers of that size, such as
    // out in numcommand.
    case VIS_DK_REAL: plq_dlgsetlimit(dlg, id, VIS_FIELDTEXT - 1); break;
    case VIS_DK_RADIO:
      for (size_t j = size_t(i); j < sl.items.size(); ++j) {
        if (j > size_t(i) && vis_dlgkind(sl.items[j]) != VIS_DK_RADIONEXT) break;
        // The reverse of the read-back: the button whose aux equals the group's ival is checked.
        // Only the first match counts, and without one the whole group stays unchecked.
        if (sl.items[j].aux == it.ival) {
          plq_dlgsetcheck(dlg, sl.items[j].ctlid, 1);
          break;
        }
      }
      break;
    case VIS_DK_COMBO: fillcombo(s, i); break;
    case VIS_DK_LIST:
    case VIS_DK_MULTILIST: {
      filllist(s, i);
      const char *key = topkey(sl.items, it);
      if (key) vis_dlgscrolllist(s, i, key);
      break;
    }
    case VIS_DK_LISTVIEW: filllistview(s, i, true); break;
    case VIS_DK_TAB:
      plq_dlgclearrows(dlg, id);
      for (int r : vis_dlgrows(sl.items, i, VIS_DK_ROW))
        plq_dlgaddrow(dlg, id, sl.items[size_t(r)].label);
      plq_dlgsetcursel(dlg, id, it.ival);
      break;
    case VIS_DK_IMAGE:
    case VIS_DK_IMAGEBUTTON:
      // With imagesrc set the item brings its own image; otherwise its ival is the number of the
      // pixmap area to copy.
      if (it.imagesrc)
        plq_dlgsetimage(dlg, id, it.image);
      else
        showarea(s, it, it.ival);
      break;
    default: break;
  }
}

// Dialog start: fonts, tooltips and values of every control, then the focus. Answer 0 when an
// item took the focus, else 1.
int initdialog(int s) {
  VisDialSlot &sl = slotof(s);
  // Both marks are shared by all dialogs, so leftovers of an earlier one are cleared before the
  // first command arrives.
  vis_dlg.skipfield = -1;
  vis_dlg.pendingall = -1;
  // Only a place that has never been stored gets the starting position; one saved earlier is kept.
  if (sl.place >= 0 && !vis_dlg.places[size_t(sl.place)].stored)
    vis_dialsaveplace(sl.place, sl.window, s);
  for (size_t i = 0; i < sl.items.size(); ++i) {
    VisDialItem &it = sl.items[i];
    if (!it.ctlid) continue;
    plq_dlgsetfont(sl.window, it.ctlid, vis_dlgfont(it.flags));
    unsigned k = vis_dlgkind(it);
    // In these kinds the text pointer is not an edit buffer, so a non-empty text serves as the
    // tooltip.
    if ((k == VIS_DK_BUTTON || k == VIS_DK_IMAGEBUTTON || k == VIS_DK_CHECKTEXT ||
         k == VIS_DK_RADIO || k == VIS_DK_RADIONEXT) &&
        it.text && *it.text) {
      plq_dlgsettooltip(sl.window, it.ctlid, it.text);
      it.tooltip = it.text;
    }
    startitem(s, int(i));
  }
  // A second loop, so that the focus moves only after every control has its value. The first item
  // with VIS_DF_FOCUS wins, and in edit fields the whole text is selected so that typing replaces
  // it.
  for (const VisDialItem &it : sl.items) {
    if (!(it.flags & VIS_DF_FOCUS) || !it.ctlid) continue;
    plq_dlgsetfocus(sl.window, it.ctlid);
    unsigned k = vis_dlgkind(it);
    if (k == VIS_DK_TEXT || k == VIS_DK_INT || k == VIS_DK_REAL)
      plq_dlgsetselection(sl.window, it.ctlid, 0, -1);
    return 0;
  }
  return 1;
}

// --- Commands ----------------------------------------------------------------------------------

// Name-form normalisation while typing: blanks and control characters become "_" (with
// VIS_DF_NAMEINPUT also "?" and "*"), letters are lowered.
std::string normalise(const std::string &t, unsigned flags) {
  // Each byte is replaced by exactly one byte, so the length stays the same and textchange can put
  // the caret back where it was. "My File?" becomes "my_file_" with VIS_DF_NAMEINPUT and
  // "my_file?" without it.
  std::string out = t;
  for (char &c : out) {
    // Compared as unsigned, since bytes above 127 could otherwise be negative and count as control
    // characters.
    unsigned char u = static_cast<unsigned char>(c);
    if (u <= ' ' || ((flags & VIS_DF_NAMEINPUT) && (c == '?' || c == '*')))
      c = '_';
    else
      c = char(std::tolower(u));
  }
  return out;
}

int textchange(int s, int i) {
  VisDialSlot &sl = slotof(s);
  VisDialItem &it = sl.items[size_t(i)];
  std::string t = plq_dlggettext(sl.window, it.ctlid);
  if ((it.flags & (VIS_DF_NAMEINPUT | VIS_DF_LOWERINPUT)) &&
      plq_dlgcaret(sl.window, it.ctlid) > 0) {
    std::string n = normalise(t, it.flags);
    // Writing only on a difference keeps the caret still during normal typing. It also stops a
    // repeat: a normalised text normalises to itself, so a further change message finds nothing to
    // rewrite.
    if (n != t) {
      int caret = plq_dlgcaret(sl.window, it.ctlid);
      plq_dlgsettext(sl.window, it.ctlid, n.c_str());
      plq_dlgsetselection(sl.window, it.ctlid, caret, 0);
      t = n;
    }
  }
  storetext(it, t);
  // Lists linked to this field follow the typing, but only those placed after it among the items.
  // Each scrolls to the first row not less than the text and loses its selection, as the typed
  // text need no longer match the selected row.
  for (size_t j = size_t(i) + 1; j < sl.items.size(); ++j) {
    VisDialItem &l = sl.items[j];
    if (vis_dlgkind(l) != VIS_DK_LIST || l.aux != i || !l.ctlid) continue;
    vis_dlgscrolllist(s, int(j), t.c_str());
    plq_dlgsetcursel(sl.window, l.ctlid, -1);
    l.ival = -1;
  }
  return 1;
}

// The list's (or list view's) selected row text goes into its linked field, in the field's form.
void tolinked(int s, const VisDialItem &list, const char *text) {
  VisDialSlot &sl = slotof(s);
  if (!validindex(sl.items, list.aux)) return;
  VisDialItem &f = sl.items[size_t(list.aux)];
  if (!hasbuffer(f)) return;
  // The form is changed in a local copy, because text is normally the list's own label, which has
  // to keep the full row text.
  char buf[VIS_DLG_LABELLEN + 1];
  std::snprintf(buf, sizeof buf, "%s", text);
  if (f.flags & VIS_DF_NAMEINPUT) {
    vis_inputname(buf);
  } else if (f.flags & VIS_DF_LOWERINPUT) {
    // Only the first word is kept, in lower case: a row "Report  12 KB" gives "report".
    for (char *p = buf; *p; ++p) {
      if (*p == ' ') {
        *p = 0;
        break;
      }
      *p = char(std::tolower(static_cast<unsigned char>(*p)));
    }
  }
  storetext(f, buf);
  // Shows the stored text and not buf, so the control matches the item even when the field's
  // capacity cut it.
  if (f.ctlid) plq_dlgsettext(sl.window, f.ctlid, f.text);
}

// The option tests of lists and list views after a selection change (sel) or a double click /
// activation (dbl).
void listoptions(int s, int i, bool dbl, const char *rowtext) {
  VisDialItem &l = slotof(s).items[size_t(i)];
  // VIS_DF_SELECTOK acts on a plain selection as well as on a double click, and it takes
  // precedence over VIS_DF_REPORTSEL.
  if ((l.flags & VIS_DF_SELECTOK) || ((l.flags & VIS_DF_DBLCLKOK) && dbl)) {
    // A failed check does not keep a modal dialog open here: its mark in result is turned into 0
    // and the dialog ends. Otherwise the result already set is kept.
    vis_dialcheck(s);
    if (s == 0)
      endwith(vis_dlg.result == VIS_DLG_FAILMARK ? 0 : vis_dlg.result);
    else
      callback(s, 0, 0, 0, "");
  } else if ((l.flags & VIS_DF_REPORTSEL) && !dbl) {
    vis_dialcheck(s);
    // A modeless callback gets the list's action and the flag 1; the modal one gets action 0 and
    // the item index in place of the flag. Both get the value and the row text.
    if (s != 0)
      callback(s, l.action, 1, l.ival, rowtext);
    else if (vis_dlg.modalcall)
      vis_dlg.modalcall(0, 0, i, l.ival, rowtext);
  }
}

// A row's action (with VIS_DF_ROWACTION), else the list's own: 1 when one ran.
bool listaction(int s, int i, const VisDialItem *row) {
  VisDialItem &l = slotof(s).items[size_t(i)];
  // The row's action wins only when it is set: with VIS_DF_ROWACTION, a row action of 0 and a list
  // action of 7, code 7 is used.
  int a = (l.flags & VIS_DF_ROWACTION) && row && row->action ? row->action : l.action;
  if (!a) return false;
  vis_dialcheck(s);
  act(s, a, l.ival, l.label);
  return true;
}

int listcommand(int s, int i, int code) {
  VisDialSlot &sl = slotof(s);
  VisDialItem &l = sl.items[size_t(i)];
  std::vector<int> rows = vis_dlgrows(sl.items, i, VIS_DK_ROW);
  int sel = plq_dlgcursel(sl.window, l.ctlid);
  // Stays null with nothing selected; the list then gets value -1 and an empty label, and the
  // linked field keeps its text.
  const VisDialItem *row =
      sel >= 0 && size_t(sel) < rows.size() ? &sl.items[size_t(rows[size_t(sel)])] : nullptr;
  std::string text = sel >= 0 ? plq_dlgrowtext(sl.window, l.ctlid, sel) : std::string();
  std::snprintf(l.label, sizeof l.label, "%s", text.c_str());
  if (row) tolinked(s, l, l.label);
  // Set after tolinked, because a change of the linked field can run textchange, which resets the
  // ival of this list to -1.
  l.ival = row ? row->ival : -1;
  bool dbl = code == PLQ_LBN_DBLCLK;
  // A double click that ran an action is finished. Without an action the option flags decide, as
  // they do for a plain selection.
  if (dbl && listaction(s, i, row)) return 1;
  listoptions(s, i, dbl, text.c_str());
  return 1;
}

// Entry conversion of a numeric field while typing (EN_CHANGE) or on focus loss.
int numcommand(int s, int i, int code) {
  VisDialSlot &sl = slotof(s);
  VisDialItem &it = sl.items[size_t(i)];
  bool lost = code == PLQ_EN_KILLFOCUS;
  // The field was marked after an error already reported. The mark holds for one message: a focus
  // loss is swallowed, so the user does not get the same error again, while a change is converted
  // as usual.
  if (vis_dlg.skipfield == it.ctlid) {
    vis_dlg.skipfield = -1;
    if (lost) return 1;
  }
  VisNumField f = numfield(it);
  std::string t = plq_dlggettext(sl.window, it.ctlid);
  char out[VIS_FIELDTEXT];
  VisFieldReport rep;
  int r = vis_fieldtype(&f, t.c_str(), sl.unitcode, sl.scale, lost ? 1 : 0, out, &rep);
  if (r == VIS_TYPE_KEEP) return 1;
  if (r == VIS_TYPE_TEXT) {
    plq_dlgsettext(sl.window, it.ctlid, out);
    // Replacing the text would lose the typing position, so the caret is put at the end.
    plq_dlgsetselection(sl.window, it.ctlid, int(std::strlen(out)), 0);
    return 1;
  }
  vis_msgboxf(VIS_BOX_ERROR, "%s", nullptr, rep.message);
  // The dialog may have been closed while the message box was open.
  if (!plq_dlgexists(sl.window)) return 1;
  plq_dlgsettext(sl.window, it.ctlid, out);
  plq_dlgsetselection(sl.window, it.ctlid, rep.selstart, rep.sellen);
  if (r == VIS_TYPE_SKIPERR) {
    // Marked before the focus moves, so that messages caused by the move already find the mark.
    vis_dlg.skipfield = it.ctlid;
    if (lost)
      plq_dlgsetfocus(sl.window, it.ctlid);
    else
      plq_dlgraise(sl.window);
  } else {
    plq_dlgraise(sl.window);
  }
  return 1;
}

// In a modal dialog, action -1 cancels, other negative codes end without a read-back, and codes
// from 0 up read back first and end even if a check failed. In a modeless dialog a negative action
// does nothing.
int buttoncommand(int s, int i) {
  VisDialItem &b = slotof(s).items[size_t(i)];
  if (s == 0) {
    vis_dlg.result = b.action;
    if (b.action == -1) {
      cancelmodal(s);
    } else if (b.action < 0) {
      endwith(b.action);
    } else {
      vis_dialcheck(s);
      // Sets the action code again, since a failed check has just replaced result with
      // VIS_DLG_FAILMARK.
      endwith(b.action);
    }
    return 1;
  }
  if (b.action < 0) return 1;
  vis_dialcheck(s);
  callback(s, b.action, 0, b.ival, b.label);
  return 1;
}

int itemcommand(int s, int i, int code) {
  VisDialSlot &sl = slotof(s);
  VisDialItem &it = sl.items[size_t(i)];
  switch (vis_dlgkind(it)) {
    case VIS_DK_TEXT: return code == PLQ_EN_CHANGE ? textchange(s, i) : 1;
    case VIS_DK_CHECK:
      if (code != PLQ_BN_CLICKED || it.action == 0) return 1;
      // A negative action skips the read-back, so the ival passed on is the one last stored and
      // not the state after this click.
      if (it.action > 0) vis_dialcheck(s);
      act(s, it.action, it.ival, it.label);
      return 1;
    case VIS_DK_RADIO:
    case VIS_DK_RADIONEXT:
      // Only the button that ends up checked acts. The group's value is in the ival of the first
      // button; a VIS_DK_RADIONEXT button passes its own ival.
      if (code != PLQ_BN_CLICKED || it.action == 0 || !plq_dlggetcheck(sl.window, it.ctlid))
        return 1;
      vis_dialcheck(s);
      act(s, it.action, it.ival, it.label);
      return 1;
    case VIS_DK_CHECKTEXT:
      if (code != PLQ_BN_CLICKED || it.action == 0) return 1;
      vis_dialcheck(s);
      act(s, it.action, it.ival, it.label);
      return 1;
    case VIS_DK_COMBO: {
      if (code != PLQ_CBN_SELCHANGE) return 1;
      std::vector<int> rows = vis_dlgrows(sl.items, i, VIS_DK_COMBOENTRY);
      int sel = plq_dlgcursel(sl.window, it.ctlid);
      if (sel < 0 || size_t(sel) >= rows.size()) return 1;
      // The action belongs to the chosen entry and not to the drop-down. An entry without one only
      // changes the control, and the item follows at the next read-back.
      const VisDialItem &e = sl.items[size_t(rows[size_t(sel)])];
      if (!e.action) return 1;
      if (e.action >= 0) vis_dialcheck(s);
      act(s, e.action, e.ival, e.label);
      return 1;
    }
    case VIS_DK_BUTTON:
    case VIS_DK_IMAGEBUTTON: return buttoncommand(s, i);
    // Multi-selection lists are not handled here; their selection reaches the items through the
    // read-back alone.
    case VIS_DK_LIST:
      return code == PLQ_LBN_SELCHANGE || code == PLQ_LBN_DBLCLK ? listcommand(s, i, code) : 1;
    case VIS_DK_INT:
    case VIS_DK_REAL:
      return code == PLQ_EN_CHANGE || code == PLQ_EN_KILLFOCUS ? numcommand(s, i, code) : 1;
    default: return 1;
  }
}

int command(int s, int id, int code) {
  VisDialSlot &sl = slotof(s);
  // For these low ids a modal dialog is cancelled, while a modeless one only has its place saved
  // and stays open.
  if (id < VIS_DLG_IDCANCEL && code == 0) {
    if (s == 0)
      cancelmodal(s);
    else if (sl.place >= 0)
      vis_dialsaveplace(sl.place, sl.window, s);
    return 1;
  }
  // Nothing is read back on cancel. A modeless dialog is not closed here either: its callback gets
  // action -1 and value -1 and decides.
  if (id == VIS_DLG_IDCANCEL) {
    if (s == 0)
      cancelmodal(s);
    else
      callback(s, -1, 0, -1, "");
    return 1;
  }
  if (id == VIS_DLG_IDOK) {
    int r = vis_dialcheck(s);
    if (s == 0) {
      // The dialog stays open so the user can correct the field; the failure mark is taken out of
      // result so that it cannot be mistaken for the outcome later.
      if (r < 0)
        vis_dlg.result = 0;
      else
        endwith(0);
    } else if (r == 0) {
      callback(s, 0, 0, 0, "");
    }
    return 1;
  }
  int i = id - VIS_DLG_IDBASE;
  if (!validindex(sl.items, i)) return 1;
  return itemcommand(s, i, code);
}

// --- Notifications -------------------------------------------------------------------------------

bool pagecontrol(unsigned k) {
  // The range tests depend on the numeric order of the VIS_DK_ constants: a kind added or moved
  // inside these ranges is shown and hidden with the tab pages.
  return k <= VIS_DK_COMBO || k == VIS_DK_BUTTON || k == VIS_DK_LIST ||
         (k >= VIS_DK_IMAGE && k <= VIS_DK_LISTVIEW);
}

void tabchange(int s, int i, int page) {
  VisDialSlot &sl = slotof(s);
  VisDialItem &tab = sl.items[size_t(i)];
  for (int pass = 0; pass < 2; ++pass) {  // hide the old page, then show the new one
    // Items after the tab belong to page 0 until a VIS_DK_PAGE item with ival 0 starts the next
    // page; one with another ival ends the pages. In the order tab, A, page 0, B, page 1, C, where
    // the numbers are ivals, A is on page 0, B on page 1, and C is left alone. Going from page 0
    // to 1 hides A and then shows B.
    int p = 0;
    for (size_t j = size_t(i) + 1; j < sl.items.size(); ++j) {
      const VisDialItem &it = sl.items[j];
      unsigned k = vis_dlgkind(it);
      if (k == VIS_DK_PAGE) {
        if (it.ival != 0) break;
        ++p;
        continue;
      }
      if (!it.ctlid || !pagecontrol(k)) continue;
      if (pass == 0 && p == tab.ival) plq_dlgshowctl(sl.window, it.ctlid, 0);
      if (pass == 1 && p == page) plq_dlgshowctl(sl.window, it.ctlid, 1);
    }
  }
  // Changed only after both passes, because the first one needs the old page number.
  tab.ival = page;
  std::vector<int> rows = vis_dlgrows(sl.items, i, VIS_DK_ROW);
  if (page < 0 || size_t(page) >= rows.size()) return;
  const VisDialItem &row = sl.items[size_t(rows[size_t(page)])];
  if (!row.action) return;
  vis_dialcheck(s);
  act(s, row.action, row.ival, row.label);
}

void columnclick(int s, int i, int col) {
  VisDialSlot &sl = slotof(s);
  int n = 0;
  for (int r : vis_dlgrows(sl.items, i, VIS_DK_ROW)) {
    const VisDialItem &h = sl.items[size_t(r)];
    if (h.aux != 2) continue;
    // col counts headers only, so other row items are skipped before n advances. A header without
    // an action ignores the click.
    if (n++ != col) continue;
    if (!h.action) return;
    vis_dialcheck(s);
    act(s, h.action, h.ival, h.label);
    return;
  }
}

void lvselect(int s, int i, int line, bool activate) {
  VisDialSlot &sl = slotof(s);
  VisDialItem &lv = sl.items[size_t(i)];
  // Stays -1 when no line matches, which is how a lost selection is reported; label and linked
  // field then keep their texts.
  lv.ival = -1;
  const VisDialItem *row = nullptr;
  int n = -1;
  for (int r : vis_dlgrows(sl.items, i, VIS_DK_ROW))
    if (sl.items[size_t(r)].aux == 1 && ++n == line) {
      row = &sl.items[size_t(r)];
      break;
    }
  if (row) {
    lv.ival = row->ival;
    std::snprintf(lv.label, sizeof lv.label, "%s", row->label);
    tolinked(s, lv, lv.label);
  }
  std::string text = row ? row->label : "";
  if (activate) listaction(s, i, row);
  listoptions(s, i, activate, text.c_str());
}

// The meaning of row depends on the code: the new page for a tab, the column for a header click,
// and the line for a selection or activation.
int notify(int s, int id, int code, int row) {
  VisDialSlot &sl = slotof(s);
  int i = id - VIS_DLG_IDBASE;
  if (!validindex(sl.items, i)) return 0;
  unsigned k = vis_dlgkind(sl.items[size_t(i)]);
  if (k == VIS_DK_TAB && code == PLQ_TCN_SELCHANGE) {
    tabchange(s, i, row);
  } else if (k == VIS_DK_LISTVIEW) {
    if (code == PLQ_LVN_COLUMNCLICK)
      columnclick(s, i, row);
    else if (code == PLQ_LVN_ITEMCHANGED)
      lvselect(s, i, row, false);
    else if (code == PLQ_LVN_ITEMACTIVATE)
      lvselect(s, i, row, true);
  } else {
    return 0;
  }
  return 1;
}

// Ctrl+A selects every row of a multi-selection list; Ctrl+C copies its rows (with Shift only
// the selected ones), each followed by CR LF. -2 handled, -1 others.
int listkey(int s, int id, int key, unsigned mods) {
  VisDialSlot &sl = slotof(s);
  int i = id - VIS_DLG_IDBASE;
  if (!validindex(sl.items, i) || vis_dlgkind(sl.items[size_t(i)]) != VIS_DK_MULTILIST) return -1;
  int n = plq_dlgrowcount(sl.window, id);
  if (key == 'A') {
    for (int r = 0; r < n; ++r) plq_dlgsetrowsel(sl.window, id, r, 1);
    return -2;
  }
  if (key != 'C') return -1;
  std::string text;
  // With rows "a" and "b" and only "b" selected, Ctrl+C gives both lines and Ctrl+Shift+C gives
  // "b" and its line end.
  for (int r = 0; r < n; ++r)
    if (!(mods & 1) || plq_dlgrowsel(sl.window, id, r))
      text += plq_dlgrowtext(sl.window, id, r) + "\r\n";
  vis_setclipboard(text.c_str());
  return -2;
}

int exitsize(int s) {
  // The end of a mere move arrives here too; resized, set by PLQ_WM_SIZE, tells the two apart and
  // is cleared so that one resize is reported once. Code -2 is the report, as modal result or as
  // callback action.
  if (!vis_dlg.resized) return 0;
  vis_dlg.resized = 0;
  if (!slotof(s).resizable) return 0;
  vis_dialcheck(s);
  if (s == 0)
    endwith(-2);
  else
    callback(s, -2, 0, 0, "");
  return 0;
}

}  // namespace

int vis_dialproc(int dlg, unsigned msg, uint64_t wparam, int64_t lparam) {
  int s = vis_dlgslotof(dlg);
  if (s < 0) return 0;
  switch (msg) {
    case PLQ_WM_INITDIALOG: return initdialog(s);
    // The low 16 bits of wparam are the control id and the next 16 the notification code.
    case PLQ_WM_COMMAND: return command(s, int(wparam & 0xFFFF), int((wparam >> 16) & 0xFFFF));
    case PLQ_WM_NOTIFY:
      // lparam holds the code in its low half and the row in its high half. The code passes
      // through int32_t to keep its sign: a low half of 0xFFFFFFFE becomes -2.
      return notify(s, int(wparam), int(int32_t(uint32_t(lparam & 0xFFFFFFFF))), int(lparam >> 32));
    case PLQ_WM_CLOSE:
      // Closing the window reads the controls back first, unlike the cancel id in command.
      vis_dialcheck(s);
      if (s == 0)
        cancelmodal(s);
      else
        callback(s, -1, 0, -1, "");
      return 1;
    case PLQ_WM_MOVE:
      if (slotof(s).place >= 0) vis_dialsaveplace(slotof(s).place, dlg, s);
      return 0;
    case PLQ_WM_SIZE: vis_dlg.resized = 1; return 0;
    case PLQ_WM_EXITSIZEMOVE: return exitsize(s);
    case PLQ_WM_VKEYTOITEM:
      return listkey(s, int(lparam), int(wparam & 0xFFFF), unsigned((wparam >> 16) & 0xFF));
    default: return 0;
  }
}

void vis_dlgfillrows(int s, int i) {
  unsigned k = vis_dlgkind(slotof(s).items[size_t(i)]);
  if (k == VIS_DK_LISTVIEW)
    filllistview(s, i, false);
  else
    filllist(s, i);
}

// --- Changes of an open dialog -------------------------------------------------------------------

int vis_dialsetdata(int index, int value, double, const char *text) {
  // Works on the slot in vis_dialslot, which the caller must have set. Most kinds change only the
  // control, so the item's value follows at the next read-back. The double argument is not used.
  int s = vis_dialslot;
  if (s < 0 || s >= VIS_DLG_NSLOTS) return -1;
  VisDialSlot &sl = slotof(s);
  if (!validindex(sl.items, index)) return -1;
  VisDialItem &it = sl.items[size_t(index)];
  int dlg = sl.window, id = it.ctlid;
  if (id) plq_dlgsetfont(dlg, id, vis_dlgfont(it.flags));
  switch (vis_dlgkind(it)) {
    case VIS_DK_TEXT:
    case VIS_DK_LABEL: {
      const char *t = text ? text : "";
      plq_dlgsettext(dlg, id, t);
      // A width of 0 means the control is as wide as its text, so it is resized with each new text
      // while position and height stay. A text of 12 columns with a charw of 8 gives 96 pixels.
      if (it.w == 0 && id) {
        PlqRect r;
        if (plq_dlgrect(dlg, id, &r) == 0)
          plq_dlgsetrect(dlg, id, r.left, r.top, int(vis_textcols(it.flags, t) * vis_main.charw),
                         r.bottom - r.top);
      }
      break;
    }
    case VIS_DK_INT: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%d", value);
      plq_dlgsettext(dlg, id, buf);
      break;
    }
    case VIS_DK_COMBO: {
      int pos = 0, sel = -1;
      for (int r : vis_dlgrows(sl.items, index, VIS_DK_COMBOENTRY)) {
        if (sl.items[size_t(r)].ival == value) {
          sel = pos;
          break;
        }
        ++pos;
      }
      plq_dlgsetcursel(dlg, id, sel);
      break;
    }
    case VIS_DK_LIST:
    case VIS_DK_LISTVIEW: {
      // Lists are updated in two calls. A negative value remembers the top row and refills the
      // list from the items; a later value from 0 up selects the row with that ival and restores
      // the remembered top row. -1 in tops means nothing is remembered.
      std::vector<int> &tops = vis_dlg.listtop[s];
      if (tops.size() < sl.items.size()) tops.resize(sl.items.size(), -1);
      if (value < 0) {
        // Asked before the refill, because clearing the rows loses the scroll position.
        tops[size_t(index)] = plq_dlgtop(dlg, id);
        if (vis_dlgkind(it) == VIS_DK_LIST) {
          std::vector<VisDialItem> &items = sl.items;
          // The column width again, as in the layout.
          VisDialMetrics m = vis_dlgmetrics();
          // The layout runs on a copy that starts at this list, so the list is element 0 and the
          // real items keep their values. Only the new column width in rmin is taken over.
          std::vector<VisDialItem> one(items.begin() + index, items.end());
          vis_dlglayout(one, sl.width, sl.height, m);
          it.rmin = one[0].rmin;
          it.ctlid = id;
        }
        vis_dlgfillrows(s, index);
      } else {
        int pos = -1, n = 0;
        for (int r : vis_dlgrows(sl.items, index, VIS_DK_ROW)) {
          const VisDialItem &row = sl.items[size_t(r)];
          // Headers and cells of a list view are not lines of the control and must not be counted.
          if (vis_dlgkind(it) == VIS_DK_LISTVIEW && row.aux != 1) continue;
          if (row.ival == value) {
            pos = n;
            break;
          }
          ++n;
        }
        plq_dlgsetcursel(dlg, id, pos);
        // Done after the selection, since selecting a row may scroll the list and the remembered
        // top row should prevail.
        if (tops[size_t(index)] >= 0) {
          plq_dlgsettop(dlg, id, tops[size_t(index)]);
          tops[size_t(index)] = -1;
        }
      }
      break;
    }
    case VIS_DK_IMAGE:
    case VIS_DK_IMAGEBUTTON:
      // An item with its own image shows it again and ignores value; otherwise value is the number
      // of the pixmap area, and -1 is answered when it has no picture.
      if (it.imagesrc) {
        plq_dlgsetimage(dlg, id, it.image);
        return 0;
      }
      return showarea(s, it, value);
    case VIS_DK_CHECKTEXT:
      plq_dlgsettext(dlg, id, text ? text : "");
      plq_dlgsetcheck(dlg, id, value != 0);
      break;
    default: break;
  }
  return 0;
}
