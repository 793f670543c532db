// The shell's message slots of dgr's message set "dgrmsg" (merged with the display's slots into
// one set): start, command loop, end question, undo and redo, the view commands.
#pragma once

constexpr int SED_MSGTEXTMAX = 400;  // bytes of a formatted shell message

enum SedShMsgId {
  SED_SH_BADCALL,     // "Ungueltiger Aufruf!\n"
  SED_SH_NOTIMPL,     // "Nicht implementiert!"
  SED_SH_NOTSAVED,    // "%s '%s' nicht gesichert! Speichern nach '%s' (J/N/A) ? "
  SED_SH_HISTPROMPT,  // "In Meldungshistorie blaettern (%d/%d)"
  SED_SH_MODULE,      // "VUX/DGR"
  SED_SH_NOUNDO,      // "Keine weiteren Undo-Aktionen verfuegbar!"
  SED_SH_NOREDO,      // "Keine weiteren Redo-Aktionen verfuegbar!"
  SED_SH_UNDONN,      // the four undo forms: named with next, named, next only, plain
  SED_SH_UNDON,
  SED_SH_UNDOX,
  SED_SH_UNDO,
  SED_SH_REDONN,  // the four redo forms
  SED_SH_REDON,
  SED_SH_REDOX,
  SED_SH_REDO,
  SED_SH_SYMNOTFOUND,  // "Symbol '%s' nicht gefunden!"
  SED_SH_HLPICK,       // "Netz fuer Highlight/Dehighlight selektieren!"
  SED_SH_HLPICKNEXT,   // "Netz '%s'. Netz fuer Highlight/Dehighlight selektieren!"
  SED_SH_FONTASK,      // "Zeichensatzname ? "
  SED_SH_COUNT,
};

// sed_shmsg: the current text of a slot.
const char *sed_shmsg(int id);
// sed_shloadmsgs: merges the set "dgrmsg" into the shell's and the display's slots. 0, or -1
// (the language file's loader printed why).
int sed_shloadmsgs();
// sed_shmsgreset: the built-in texts again (tests).
void sed_shmsgreset();
