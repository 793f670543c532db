// Messages of the shell of lyt: 64-byte slots with the built-in German texts, replaced by the
// message set "lytmsg" (same keys, same printf conversions) when lyt_loadmsgs runs.
#pragma once

enum LytMsgId {
  LYT_M_BADCALL,     // "Ungueltiger Aufruf!\n"
  LYT_M_NOTIMPL,     // "Nicht implementiert!"
  LYT_M_CREATELAY,   // "Kein Layout '%s' in '%s'. Layout erzeugen (J/N) ?"
  LYT_M_NOTSAVED,    // "%s '%s' nicht gesichert! Speichern nach '%s' (J/N/A) ?"
  LYT_M_PARTNOTFND,  // "Bauteil '%s' nicht gefunden!"
  LYT_M_HISTPROMPT,  // "In Meldungshistorie blaettern (%d/%d)"
  LYT_M_READONLY,    // "%s '%s' ist nur zum Lesen geoeffnet!"
  LYT_M_MODULE,      // "VUX/LYT"
  LYT_M_ELEMNAME,    // "Elementname ? "
  LYT_M_COUNT
};

// lyt_msg: the current text of a slot.
const char *lyt_msg(int id);
// lyt_loadmsgs: merges the message set "lytmsg" into the slots; 0 or -1 (la_loadlang).
int lyt_loadmsgs();
// lyt_msgreset: the built-in texts again (tests).
void lyt_msgreset();
