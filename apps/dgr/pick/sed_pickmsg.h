// Texts of the schematic editor's pick layer: slots of dgr's message table (message set
// "dgrmsg"); the shell merges sed_pickmsgslots() into the set it loads. A replacement text keeps
// the built-in text's printf conversions (la_loadlang refuses others).
#pragma once

#include <vector>

#include "la_msg.h"

enum SedPickMsgId {
  SED_PM_CHOOSE,     // "%d/%d. %s <Return>/LMB OK, <Leertaste>/Mausrad Weiter."
  SED_PM_MARKER,     // "Marker Makro '%s'."
  SED_PM_SYMBOL,     // "Symbol '%s' Makro '%s'."
  SED_PM_NETAREA,    // "Netz-/Bauteilbereich"
  SED_PM_NAMEVAL,    // "%s '%s'"
  SED_PM_COMMENT,    // "Kommentartext '%s'."
  SED_PM_TEXT,       // "Text '%s'."
  SED_PM_BUSTAP,     // "Bustap '%s'."
  SED_PM_BUSCON,     // "Busverbindung '%s'."
  SED_PM_CON,        // "Verbindung '%s'."
  SED_PM_POLY0,      // "Grafiklinie"
  SED_PM_POLY1,      // "Grafikflaeche"
  SED_PM_POLY4,      // "Kontaktbereich"
  SED_PM_POLY5,      // "Punktlinie"
  SED_PM_POLY17,     // "Selektionsbereich"
  SED_PM_POLYX,      // "Unbekannter Flaechentyp"
  SED_PM_FIXED,      // "fixiert"
  SED_PM_ANCHORED,   // "verankert"
  SED_PM_FIXANCH,    // "fixiert/verankert"
  SED_PM_INX,        // "X : %10.4fmm"
  SED_PM_INY,        // "Y : %10.4fmm"
  SED_PM_INXI,       // the same in inch
  SED_PM_INYI,       //
  SED_PM_WSASK,      // "Arbeitsbereich ueberschritten. Dynamische Elementgrenzen ?"
  SED_PM_ANGLEEND,   // "Winkelendpunkt platzieren!"
  SED_PM_TPIN,       // "Pin "
  SED_PM_TNET,       // "Netz: "
  SED_PM_TBUSTAP,    // "Bustap "
  SED_PM_TMACRO,     // "Makro: "
  SED_PM_TBUS,       // "Bus "
  SED_PM_TCON,       // "Verbindung "
  SED_PM_TSEE,       // "siehe auch "
  SED_PM_TPORT,      // "Modulport "
  SED_PM_TLABEL,     // "Label "
  SED_PM_TSYMBOL,    // "Symbol "
  SED_PM_TTEXT,      // "Text "
  SED_PM_TCOMMENT,   // "Kommentar"
  SED_PM_TSTANDARD,  // "Standard"
  SED_PM_PENWIDTH,   // "Plotstiftbreite"
  SED_PM_ALIGN,      // alignment names: 6 slots
  SED_PM_ALIGNLAST = SED_PM_ALIGN + 5,
  SED_PM_JABSX,  // "Abs. X Koordinate (mm/\") ? " and the other jump prompts below
  SED_PM_JABSY,
  SED_PM_JRELX,
  SED_PM_JRELY,
  SED_PM_JABSR,
  SED_PM_JRELR,
  SED_PM_JABSA,
  SED_PM_JRELA,
  SED_PM_JOUT,       // "Ausserhalb Elementgrenzen. Dynamische Elementgrenzen ?"
  SED_PM_TURNQ,      // "Drehwinkel (Deg./(R)ad.) ? "
  SED_PM_ANCHQ,      // "Verankerte Elemente deselektieren und nicht mitbewegen ?"
  SED_PM_ANCHDESEL,  // "%d verankerte(s) Element(e) deselektiert!"
  SED_PM_CDABS,      // coordinate dialog: "Sprung absolut" and the texts below
  SED_PM_CDREL,
  SED_PM_CDX,
  SED_PM_CDY,
  SED_PM_CDXREL,
  SED_PM_CDYREL,
  SED_PM_CDPOLAR,
  SED_PM_CDLOOP,
  SED_PM_CDRADIUS,
  SED_PM_CDANGLE,
  SED_PM_CDXCENTRE,
  SED_PM_CDYCENTRE,
  SED_PM_CDPICK,
  SED_PM_CDPICKASK,  // "Mittelpunkt fuer Polarkoordinaten selektieren!"
  // Information windows: per window the header with status, the header without, then the line
  // formats (SED_PM_INFO + the offsets of sed_pickinfo.cpp).
  SED_PM_INFO,
  SED_PM_INFOEND = SED_PM_INFO + 45,
  SED_PM_COUNT = SED_PM_INFOEND,
};

const char *sed_pickmsg(int id);
std::vector<LaMsgEntry> sed_pickmsgslots();
void sed_pickmsgreset();
