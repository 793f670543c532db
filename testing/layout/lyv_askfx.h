// Test support of the value prompt tests: queued text answers, the dialog script that the idle
// routine plays while a modal parameter dialog runs, and the prompt popups as the editor
// defines them at start-up, each with an entry bound to a program, answered by queued picks.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "led_ask.h"
#include "led_menu.h"
#include "led_state.h"
#include "lyv_board.h"
#include "plq_dialog.h"
#include "plq_window.h"
#include "uli.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace lyvask {

constexpr double PI = 3.141592653589793;
constexpr double MM = 37.795275590551185;  // internal units per millimetre
constexpr char NUMERR[] = "Ungueltiger numerischer Wert!";
constexpr char CANCEL[] = "\x03";
constexpr int BOUND = 10001;  // an entry bound to a program: the popup is shown again
constexpr int NOPRESET = -100;

// Queues a text answer as a User Language program does.
inline void answer(const char *text) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, text, 0, 0, 0), 0);
}
// A pointer click queued at (x, y) with the button state (0x10 left, 0x20 right, 0x40 middle).
struct QClick {
  double x, y;
  int button;
};
inline void clicks(const std::vector<QClick> &cs) {
  for (const QClick &c : cs)
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, c.x, c.y, nullptr, 0, 0, c.button), 0);
}
// Queues the menu picks, one for each display of a popup.
inline void picks(const std::vector<int> &p) {
  for (int id : p) ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, id, 0, 0x10), 0);
}
inline std::string msgline() { return vis_msgline.text; }

class Ask : public lyvtest::LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    vis_clriactqueue();
    vis_abortcount = 0;
    vis_clrmsg();
  }
  void TearDown() override {
    vis_clriactqueue();
    LyvTest::TearDown();
  }
};

// ---- Dialog script ----------------------------------------------------------------------------

// The script the idle routine plays during modal dialog runs: one step per idle call; a dialog
// left waiting for 5 s is ended with Escape instead of hanging.
inline std::deque<std::function<void()>> g_dlgscript;
inline int g_opened = 0;  // dialog runs that the script saw start (steps that count them)
inline int dlgidle() {
  static uint32_t start = plq_ticks();
  if (!g_dlgscript.empty() && vis_dialwindow(0)) {
    std::function<void()> f = g_dlgscript.front();
    g_dlgscript.pop_front();
    f();
    start = plq_ticks();
  } else if (vis_dialwindow(0) && plq_ticks() - start > 5000) {
    plq_dlgsynthkey(vis_dialwindow(0), 0, PLQ_KEY_ESCAPE, 0);
  }
  return 0;
}
inline int win() { return vis_dialwindow(0); }
// Control id of item index, 0 when there is none.
inline int idof(int item) {
  int n;
  VisDialItem *it = vis_dialitems(0, &n);
  return it && item >= 0 && item < n ? it[item].ctlid : 0;
}
// Index of the first item with this label, -1 when none.
inline int itemof(const char *label) {
  int n;
  VisDialItem *it = vis_dialitems(0, &n);
  for (int i = 0; it && i < n; ++i)
    if (std::strcmp(it[i].label, label) == 0) return i;
  return -1;
}

// Types into the first item (a dialog's one field) and counts the dialog as opened.
inline void type(const char *text) {
  g_dlgscript.push_back([text] {
    ++g_opened;
    plq_dlgsettext(win(), idof(0), text);
  });
}
// Types into the field that follows the label.
inline void field(const char *label, const char *text) {
  g_dlgscript.push_back([label, text] {
    int i = itemof(label);
    ASSERT_GE(i, 0) << label;
    plq_dlgsettext(win(), idof(i + 1), text);
  });
}
inline void click(int id) {
  g_dlgscript.push_back([id] { plq_dlgsynthclick(win(), id); });
}
inline void clicklabel(const char *label) {
  g_dlgscript.push_back([label] {
    ASSERT_GE(itemof(label), 0) << label;
    plq_dlgsynthclick(win(), idof(itemof(label)));
  });
}
// A step that runs f on the shown dialog (checks of what it shows).
inline void check(std::function<void()> f) { g_dlgscript.push_back(std::move(f)); }

class AskDlg : public Ask {
 protected:
  void SetUp() override {
    Ask::SetUp();
    g_dlgscript.clear();
    g_opened = 0;
    saved_ = vis_entry.idlefn;
    vis_entry.idlefn = dlgidle;
  }
  void TearDown() override {
    vis_entry.idlefn = saved_;
    vis_dlgreset();
    g_dlgscript.clear();
    Ask::TearDown();
  }

 private:
  int (*saved_)() = nullptr;
};

// ---- Popups -----------------------------------------------------------------------------------

// Preselection of the watched popup seen at its first display (NOPRESET: not shown).
inline int g_preset = NOPRESET;
inline int g_presetmenu = 0;
inline int notepreset(int, int, const char *) {
  if (g_preset == NOPRESET && g_presetmenu) {
    VisMenu *menu = vis_findmenu(g_presetmenu);
    g_preset = menu ? menu->lastpick : NOPRESET;
  }
  return 0;
}

class AskPopup : public Ask {
 protected:
  void SetUp() override {
    Ask::SetUp();
    vis_openwin();
    vis_menureset();
    vis_menudispreset();
    vis_menudefbegin(0);
    ASSERT_EQ(led_defineaskmenus(), 0);
    for (int m : {115, 168, 127, 119, 132, 184, 131, 130, 104, 140, 113, 114, 182}) {
      vis_defmenu(m, -1);
      vis_menuaddalways(BOUND, "Programm");
    }
    ASSERT_EQ(vis_endmainmenu(), 0);
    g_preset = NOPRESET;
    g_presetmenu = 0;
    led_shellops().runulprog = notepreset;
    // Dialogs that a popup answer opens are played by the dialog script.
    g_dlgscript.clear();
    saved_ = vis_entry.idlefn;
    vis_entry.idlefn = dlgidle;
  }
  void TearDown() override {
    vis_entry.idlefn = saved_;
    vis_dlgreset();
    g_dlgscript.clear();
    uli_reset();
    vis_clriactqueue();
    vis_menureset();
    vis_menudispreset();
    Ask::TearDown();
  }
  // Watches the preselection of menu; presetkey() queues the key whose program notes it while
  // the popup waits (queued first: the popup's first display).
  static void watch(int menu) {
    g_preset = NOPRESET;
    g_presetmenu = menu;
    presetkey();
  }
  static void presetkey() {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 0, 0, nullptr, 0, 'x', 0), 0);
  }

 private:
  int (*saved_)() = nullptr;
};

}  // namespace lyvask
