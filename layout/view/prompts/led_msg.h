// Messages of the layout editor: the editor's message table (message set "lytmsg"), the
// translators of the engines' error states (placer, router, rule system, User Language), the
// one-line messages of the commands, the warnings after a load, the refusal of a command that
// does not fit the loaded element, and the start screen of the empty work area.
//
// Every text is a 64-byte slot of the message table holding the built-in German text; the
// message set may replace it by a text with the same printf conversions (la_loadlang refuses
// others). The User Language entry texts and the "UL(%4d): ..." frames are the interpreter's
// slots (uli_errmsg.h), merged into the same table, so one set serves both. All formatting is
// into bounded buffers; the message line keeps at most 200 bytes.
//
// Start screen: 23 lines (keys "STARTLN00" .. "STARTLN22") and the selection string
// "    DE DDDDDDDD EEEEE  " with one letter per line: blank both languages, "D" German only,
// "E" English only. The slot "UILANGUAGE" (built-in "DE") selects German when it holds "DE",
// else English: 17 or 14 lines, centred on the text screen of the work area.
#pragma once

#include <vector>

#include "la_msg.h"

enum LedMsgId {
  // Placer and router.
  LED_M_PLCALL,      // "Placer Aufruffehler!"
  LED_M_OPTCONFL,    // "Die Options-Vorgaben widersprechen sich!"
  LED_M_ABORTPREV,   // "Abbruch aufgrund vorangegangener Fehler!"
  LED_M_INTERNAL,    // "Interner Fehler =%d= ! (Bitte Melden!)"
  LED_M_BADPOLY,     // "Fehlerhafte Polygondaten!"
  LED_M_BADPART,     // "Fehlerhafte Bauteildaten!"
  LED_M_PARTDOUBLE,  // "Bauteil '%s' doppelt definiert!"
  LED_M_MACNOTLIB,   // "Bauteilmakro '%s' nicht in Bibliothek '%s'!"
  LED_M_MACUNDEF,    // "Bauteil '%s' Bauteilmakro nicht definiert!"
  LED_M_PLGENERAL,   // "Allgemeiner Placerfehler!"
  LED_M_PSTKDOUBLE,
  LED_M_PSTKMISSING,
  LED_M_MULTIPAD,
  LED_M_PINOUTSIDE,
  LED_M_NETS63,
  LED_M_NOPIN,
  LED_M_PINMULTINET,
  LED_M_NETFEWPINS,
  LED_M_PINCOPPER,
  LED_M_PINPIN,
  LED_M_VIAUNFIT,
  LED_M_TRCOUTSIDE,
  LED_M_VIAOUTSIDE,
  LED_M_NETNUMDOUBLE,
  LED_M_NOSTDVIADEF,
  LED_M_PARTMISSING,
  LED_M_PINMISSING,
  LED_M_SWAPDOUBLE,
  LED_M_NOCONN,
  LED_M_RTGENERAL,
  // Rule system.
  LED_M_RULINTERNAL,
  LED_M_RULPARAM,
  LED_M_RULCREATE,
  LED_M_RULACCESS,
  LED_M_RULNOTDB,
  LED_M_RULDAMAGED,
  LED_M_RULNODB,
  LED_M_RULFILE,
  LED_M_RULNOTINDB,
  LED_M_RULFORMAT,
  LED_M_RULNOOBJ,
  LED_M_RULOBJDOUBLE,
  LED_M_RULVARIABLE,
  LED_M_RULVERSION,
  LED_M_RULGENERAL,
  // Load warnings.
  LED_M_LOADINCH,
  LED_M_LOADMM,
  LED_M_LOADDROPPED,
  LED_M_LOADNONET,
  LED_M_LOADDRCBLK,
  // One-line messages.
  LED_M_NOPICK,
  LED_M_FIXED,
  LED_M_NOSTDVIA,
  LED_M_NOFONT,
  LED_M_NOPARTS,
  LED_M_NOPINS,
  LED_M_NOLIB,
  LED_M_NOTINLIB,
  LED_M_BADPOLYDEF,
  LED_M_BADWORKSPACE,
  LED_M_NOCHANGE,
  LED_M_PARTNOTINNET,
  LED_M_NETNOTINNET,
  LED_M_MODULEFAIL,
  // Refused commands.
  LED_M_NOELEM,
  LED_M_BADLEVEL,
  // Display: menu input, element preview, height checks (section of the display files).
  LED_M_KEYSTEP,      // "Taste %s"
  LED_M_PWRNONE,      // "%2d: ---"
  LED_M_PWRNET,       // "%2d: &%s"
  LED_M_PWRSHORT1,    // "%Vers&orgungslage 1"
  LED_M_PWRSHORT2,    // "Verso&rgungslage 2"
  LED_M_PWRSHORTNET,  // "V%d: %s"
  LED_M_PRVNODRILL,   // "Keine Bohrung"
  LED_M_PRVDRILL,     // "Kleinste Bohrung : %s mm / %s mil"
  LED_M_PRVGRID,      // "Kleinstes Pingrid : %s mm / %s mil"
  LED_M_PRVNOGRID,    // "Pingrid : ----"
  LED_M_LAYALL,       // layer names: "Alle Lagen"
  LED_M_LAYINNER,     // "Innenlagen"
  LED_M_LAYOUTLINE,   // "Umrandung"
  LED_M_LAYNUM,       // "%d" (short signal layer name)
  LED_M_LAYPOWER,     // "Power %d"
  LED_M_LAYDOC,       // "D. %d/%d"
  LED_M_LAYDOCBOTH,   // "D. %d/B"
  LED_M_LAYNAMED,     // "%s Seite %d"
  LED_M_LAYNAMEDBOTH,
  LED_M_LAYSIGNAL,  // "Lage %d"
  LED_M_LAYDOCLONG,
  LED_M_LAYDOCLBOTH,
  LED_M_POLYLONG,  // polygon type names, long: kinds 1..9, 16, unknown (11 slots)
  LED_M_POLYSHORT = LED_M_POLYLONG + 11,  // short forms, same order
  LED_M_ZOOMTEXT = LED_M_POLYSHORT + 11,  // "Zoom : %4.2f"
  LED_M_ERRCOUNT,                         // "Fehler : %d"
  LED_M_FILELINE,                         // "Datei: %s %s: %s"
  LED_M_FILELINECUT,                      // "Datei: ...%s %s: %s"
  LED_M_MIRRORX,                          // solder-side labels (menu texts)
  LED_M_MIRRORY,
  LED_M_ERRDISTMIL,  // error marker distance "%smil"
  LED_M_ERRDISTMM,   // "%smm"
  LED_M_ERRDUPSEG,   // letter of a duplicate segment "D"
  LED_M_SWAPPIN,     // pin swap marks "P", "G", "A"
  LED_M_SWAPGATE,
  LED_M_SWAPALT,
  LED_M_UNDO,  // main menu entries: "&Undo", "&Undo %s", "&Redo", "&Redo %s"
  LED_M_UNDONAMED,
  LED_M_REDO,
  LED_M_REDONAMED,
  // Element life cycle, backup, autosave, module switch (section of led_elem*).
  LED_M_PACKCHANGE,  // "Schaltplanaenderungen (z.B. '%s' %s) %s"
  LED_M_PACKASK,     // "nach dem letzten Packagerlauf. Trotzdem laden (J/N) ?"
  LED_M_LOADED,      // "%s '%s' Datei '%s' geladen."
  LED_M_CONNPART,    // "Connectivity Generierung : %d%% (%s)."
  LED_M_CONNPROG,    // "Connectivity Generierung : %d%%."
  // Undo steps and User Language host hooks (section of led_undo*, led_hooks*).
  LED_M_ULSAVERO,    // "%s '%s' ist nur zum Lesen geoeffnet!"
  LED_M_ULSAVEWARN,  // "WARNUNG: %s '%s' in '%s' %s"
  LED_M_ULSAVECHG,   // "wurde zwischenzeitlich geaendert! Ueberschreiben (J/N) ?"
  // Picking, info and query texts, pick commands (section of led_pick*, led_info*).
  LED_M_PKCHOOSE,  // "%d/%d. %s <Return>/LMB OK, <Leertaste>/Mausrad Weiter."
  LED_M_PKVIA,     // chooser descriptions by element
  LED_M_PKPAD,
  LED_M_PKATTR,
  LED_M_PKPIN,
  LED_M_PKPART,
  LED_M_PKPOLYNET,
  LED_M_PKPOLY,
  LED_M_PKTRACE,
  LED_M_PKTEXT,
  LED_M_PKDRILL2,
  LED_M_PKDRILL,
  LED_M_PKIFIX,  // pieces of the info text
  LED_M_PKIPART,
  LED_M_PKIPIN,
  LED_M_PKIVIA,
  LED_M_PKIPAD,
  LED_M_PKITRACE,
  LED_M_PKIDRILL,
  LED_M_PKITEXT,
  LED_M_PKIANCHOR,
  LED_M_PKALIGN0,  // 6 alignment words: left, width, height, width+height, right, right+height
  LED_M_PKQFIXED = LED_M_PKALIGN0 + 6,  // query state words
  LED_M_PKQANCHOR,
  LED_M_PKQBOTH,
  LED_M_PKQSMACRO,  // summary pieces
  LED_M_PKQSNET,
  LED_M_PKQSPOT,
  LED_M_PKQHEAD0,  // 12 headers: menu 201 + k plain (2k) and with the state word (2k + 1)
  LED_M_PKQLINE0 = LED_M_PKQHEAD0 + 12,  // 33 field lines of menus 201..206 in order
  LED_M_PKSTATX = LED_M_PKQLINE0 + 33,   // status coordinates in mm and inch
  LED_M_PKSTATY,
  LED_M_PKSTATXI,
  LED_M_PKSTATYI,
  // Input loop, point input, rubber bands (section of led_input*, led_rubber*).
  LED_M_WSEXCEEDED,  // "Arbeitsbereich ueberschritten. Dynamische Elementgrenzen ?"
  LED_M_INX,         // "X : %10.4fmm", then the inch form and Y in both units
  LED_M_INXINCH,
  LED_M_INY,
  LED_M_INYINCH,
  LED_M_IND,  // readouts D, R, L in mm and inch
  LED_M_INDINCH,
  LED_M_INR,
  LED_M_INRINCH,
  LED_M_INL,
  LED_M_INLINCH,
  LED_M_INLEN,  // pointer texts: "%smm", with the offset, the arc angle
  LED_M_INLENINCH,
  LED_M_INLENDXY,
  LED_M_INLENDXYINCH,
  LED_M_INDEGREE,
  LED_M_INMENU103,                        // entries 0 .. 5 of the point input menu
  LED_M_INMENU139 = LED_M_INMENU103 + 6,  // entries 0 .. 11 of the polygon input menu
  LED_M_INLAST = LED_M_INMENU139 + 11,
  // Prompts and choices (section of led_ask*).
  LED_M_ASKDRILL,   // "Neue Bohrungsklasse (-,A..Z) (%c) ? "
  LED_M_BADDRILL,   // "Ungueltige Bohrungsklassenbezeichnung '%s'!"
  LED_M_WAITSPACE,  // "Weiter mit <Leertaste>."
  LED_M_ASKTEXT,    // "Text ? "
  LED_M_ANGLE0,     // "Winkel 0 Grad." .. "Winkel 270 Grad." (LED_M_ANGLE0 + quarter turns)
  LED_M_ANGLELAST = LED_M_ANGLE0 + 3,
  LED_M_ASKUNITS,  // "Einheiten :" (length dialogs), then the unit radios "mm" and "mil"
  LED_M_ASKMM,
  LED_M_ASKMIL,
  LED_M_ASKROUND,   // "Ecken abrunden"
  LED_M_ASKENDPT,   // "Winkelendpunkt platzieren!"
  LED_M_ASKDISTMM,  // distance text of led_asktext: "%5.1fmm", inch form "%5.1f\""
  LED_M_ASKDISTIN,
  LED_M_ASKABORT,  // "%&Abbruch": the last entry of the popups whose entries below lack it
  // Popup entries in entry order: 115 (2), 168 (3), 127 (2), 119 (2), 132 (5), 184 (2),
  // 131 (6), 130 (16).
  LED_M_ASKM115,
  LED_M_ASKM168 = LED_M_ASKM115 + 2,
  LED_M_ASKM127 = LED_M_ASKM168 + 3,
  LED_M_ASKM119 = LED_M_ASKM127 + 2,
  LED_M_ASKM132 = LED_M_ASKM119 + 2,
  LED_M_ASKM184 = LED_M_ASKM132 + 5,
  LED_M_ASKM131 = LED_M_ASKM184 + 2,
  LED_M_ASKM130 = LED_M_ASKM131 + 6,
  LED_M_ASKLAST = LED_M_ASKM130 + 15,
  // Name lists, status texts and progress (section of led_lists*).
  LED_M_TRACESTATUS,                        // "Netzname : %s, Lage %d aktuelle Breite %smm. %s"
  LED_M_SHORTNET,                           // "-- Kurzschluss --"
  LED_M_DRCPROGRESS,                        // "Design Rule Check : %d%%. %d Fehler."
  LED_M_DRCABORT,                           // "DRC abbrechen ?"
  LED_M_LSTPARTS0,                          // part list titles: all, selected, unselected
  LED_M_LSTNETS0 = LED_M_LSTPARTS0 + 3,     // net list titles: all, visible, invisible nets
  LED_M_LSTPARTFMT0 = LED_M_LSTNETS0 + 3,   // part entries: unplaced, placed, and selected
  LED_M_LSTNETFMT = LED_M_LSTPARTFMT0 + 4,  // " %s"
  LED_M_LSTEND,                             // " - Ende -"
  LED_M_LSTPROMPT,                          // "> "
  LED_M_LSTNEXT,                            // "(Weiter)"
  LED_M_LSTBACK,                            // "(Zurueck)"
  LED_M_LSTUNPLACED,                        // "(Unplatz.)"
  LED_M_LSTNONE,                            // "(None)"
  LED_M_LSTCANCEL,                          // "(Abbruch)"
  // Layer choice and panels (section of led_layerask*).
  LED_M_LAYINNERASK,  // "Innenlagenanzahl (%d) ? "
  LED_M_LAYBAD,       // "Ungueltige Lagenangabe!"
  LED_M_LAYHEAD1,     // signal panel heading rows 0 and 1
  LED_M_LAYHEAD2,
  LED_M_LAYEND,     // "(Ende)"
  LED_M_LAYSIG,     // "%c%sSignal %d"
  LED_M_LAYCOLTIP,  // colour field tooltip with the layer text
  LED_M_LAYBACK,    // paging tooltips
  LED_M_LAYFWD,
  LED_M_LAYASK,   // "Lage (1..100) ? "
  LED_M_DOCHEAD,  // documentary panel: "Dok.-Lagen:", then the heading row 2
  LED_M_DOCCOLS,
  LED_M_DOCSIDE1,
  LED_M_DOCSIDE2,
  LED_M_DOCBOTH,
  LED_M_DOCABORT,  // "(Abbruch)"
  LED_M_DOCASK,    // "Dokumentarlage (DnSm) ? "
  LED_M_DOCMARK0,  // side marks "(1)", "(2)", "(B)" (LED_M_DOCMARK0 + side)
  LED_M_DOCMARKLAST = LED_M_DOCMARK0 + 2,
  LED_M_POWASK,  // "Versorgungslage waehlen!"
  // Trace point list and trace feedback (section of led_trace*).
  // -- segment moves (led_segmove*).
  // -- evasion (led_evade*).
  // -- trace band (led_rubtrace*).
  // Small value inputs, grid and matrix choice (section of led_ask*, second part).
  LED_M_MTXTITLE,  // "Platzierungsmatrix :", then the row labels of the matrix dialog
  LED_M_MTXNX,
  LED_M_MTXNY,
  LED_M_MTXSX,
  LED_M_MTXSY,
  LED_M_ASKYX,  // "Y=X OK"
  LED_M_GRIDX,  // "X-Richtung Raster :", "Y-Richtung Raster :" (grid dialog)
  LED_M_GRIDY,
  LED_M_GRIDASKX,  // the grid prompts "X-Richtung Raster (mm/\") ? " and the y one
  LED_M_GRIDASKY,
  LED_M_ASKWIDTH,  // "Leiterbreite (%smm) ? "
  LED_M_ASKGOON,   // "Weiter mit <Return>, Abbruch mit <A>."
  // Popup entries in entry order: 104 (15), 140 (15), 113 (8), 114 (7), 182 (2).
  LED_M_ASKM104,
  LED_M_ASKM140 = LED_M_ASKM104 + 15,
  LED_M_ASKM113 = LED_M_ASKM140 + 15,
  LED_M_ASKM114 = LED_M_ASKM113 + 8,
  LED_M_ASKM182 = LED_M_ASKM114 + 7,
  LED_M_ASK2LAST = LED_M_ASKM182 + 1,
  // Coordinate dialog and coordinate input (section of led_coord*).
  LED_M_CDTITLEREL,  // "Sprung relativ"
  LED_M_CDTITLEABS,  // "Sprung absolut"
  LED_M_CDXREL,      // cartesian labels: "X-Offset :", "Y-Offset :", "X :", "Y :"
  LED_M_CDYREL,
  LED_M_CDXABS,
  LED_M_CDYABS,
  LED_M_CDPOLAR,   // "Polarkoordinaten"
  LED_M_CDLOOP,    // "Schleife"
  LED_M_CDRADIUS,  // polar labels: "Radius :", "Winkel :", "X-Mitte :", "Y-Mitte :"
  LED_M_CDANGLE,
  LED_M_CDXCENTRE,
  LED_M_CDYCENTRE,
  LED_M_CDPICK,        // "Pick Mitte"
  LED_M_CDCART,        // "X/Y-Koordinaten"
  LED_M_CDOUTSIDE,     // "Ausserhalb Elementgrenzen. Dynamische Elementgrenzen ?"
  LED_M_POSOUTSIDE,    // "Position ausserhalb der Elementgrenzen!" (refused, LedProfile limitask 0)
  LED_M_CMDLINE,       // "Kommandozeile ? "
  LED_M_NOLIBPART,     // "Bauteil '%s' nicht in der Bibliothek vorhanden!"
  LED_M_NONET,         // "Netz '%s' nicht gefunden!"
  LED_M_FONTFAIL,      // "Der Zeichen Font kann nicht geladen werden!" (the front end's form)
  LED_M_ZOOMFACTOR,    // "Zoomfaktor ? "
  LED_M_COLLOADED,     // "Farbpalette '%s' geladen."
  LED_M_COLSAVED,      // "Farbpalette unter '%s' gespeichert."
  LED_M_WIDTHASK,      // "Bahnen Breitendarstellung ab (%smm) ? "
  LED_M_PARORIGIN,     // "Neuen Nullpunkt setzen!"
  LED_M_PARAUTOSAVE,   // "Autosave Intervall (%d min.) ? "
  LED_M_PARLOADEDSET,  // "Parameter '%s'/'%s' geladen."
  LED_M_PARLOADED,     // "Parameter aus '%s' geladen."
  LED_M_PARSAVED,      // "Parameter gespeichert."
  LED_M_CRASH,         // "Speicherzugriffsfehler! Sicherungsversuch nach '%s' (J/N) ?"
  LED_M_CDPICKASK,     // "Mittelpunkt fuer Polarkoordinaten selektieren!"
  LED_M_CDASKXABS,     // message-line prompts of the absolute input: X, Y, radius, angle
  LED_M_CDASKYABS,
  LED_M_CDASKRABS,
  LED_M_CDASKAABS,
  LED_M_CDASKXREL,  // the same of the relative input
  LED_M_CDASKYREL,
  LED_M_CDASKRREL,
  LED_M_CDASKAREL,
  LED_M_CDROTATE,  // "Drehwinkel (Deg./(R)ad.) ? "
  // Part information and element choosers (section of led_choose*).
  LED_M_CHPARTTITLE,  // part name dialog: "!Bauteilname"
  LED_M_CHPARTLABEL,  // "%Bauteilname :"
  LED_M_CHNEXTFREE,   // "Naechste freie Nummer zu Name"
  LED_M_CHPLACED,     // "Bereits platziert :"
  LED_M_CHPARTROW,    // "%-*s %s%s %s": placed part, width, two marks, package
  LED_M_CHALTPREV,    // alternative package popup: "%&Vorherige", "%&Naechste", "%&Abbruch"
  LED_M_CHALTNEXT,
  LED_M_CHALTABORT,
  LED_M_CHALTTITLE,    // "Alternativbauform"
  LED_M_CHALTLABEL,    // "Bauformname :"
  LED_M_CHCTRLTITLE,   // "!Steuerung/Strategieparameter Datensatz ? "
  LED_M_CHCTRLLAYOUT,  // "Aktuelles Layout"
  LED_M_CHATTRNAME,    // "Attributname ? "
  LED_M_CHATTRVALUE,   // "Attributwert ? "
  // Part and net selection (section of led_select*).
  LED_M_SELTITLEPAT,                   // "Bauteilname(nsmuster)" (dialog title after "!")
  LED_M_SELTITLE,                      // "%Bauteilname :"
  LED_M_SELLABEL,                      // "Bauteilname(nsmuster) :"
  LED_M_SELGRPSEL,                     // "Gruppe selektieren"
  LED_M_SELNEXTFREE,                   // "Naechste freie Nummer zu Name"
  LED_M_SELPATSEL,                     // "Muster selektieren"
  LED_M_SELALLSEL,                     // "Alle selektieren"
  LED_M_SELGRPDESEL,                   // "Gruppe deselektieren"
  LED_M_SELPATDESEL,                   // "Muster deselektieren"
  LED_M_SELALLDESEL,                   // "Alle deselektieren"
  LED_M_SELCOL0,                       // the five list labels, LED_M_SELCOL0 + list
  LED_M_SELNOSEL = LED_M_SELCOL0 + 5,  // "Keine selektierten Bauteile vorhanden!"
  LED_M_SELNOUNSEL,                    // "Keine unselektierten Bauteile vorhanden!"
  LED_M_SELASKDEF,                     // "Bauteilname (%s) ? "
  LED_M_SELASKPAT,                     // "Bauteilname(nsmuster) ? "
  LED_M_SELASK,                        // "%Bauteilname ? "
  LED_M_SELINFONOT,                    // "%s nicht in Netzliste"
  LED_M_SELINFO,                       // part information without, with one, with two nets
  LED_M_SELINFONET,
  LED_M_SELINFONETS,
  LED_M_NETLOOP,                         // "Netzelemente selektieren (Schleife)!"
  LED_M_NETPICKONE,                      // "Netzelement selektieren!"
  LED_M_NETNAME,                         // "Netzname : %s"
  LED_M_NETUNDEF,                        // "Element ist nicht in der Netzliste definiert!"
  LED_M_NETNOVIS,                        // "Keine sichtbaren Netze vorhanden!"
  LED_M_NETNOINVIS,                      // "Keine unsichtbaren Netze vorhanden!"
  LED_M_NETASKPAT,                       // "Netzname oder Namensmuster ? "
  LED_M_NETASK,                          // "%Netzname ? "
  LED_M_NETNONE,                         // "Keine Netzvorgabe"
  LED_M_NETPICKBTN,                      // "Netzpick"
  LED_M_NETLIST0,                        // list labels: all, shown, hidden nets
  LED_M_NETHIDDEN = LED_M_NETLIST0 + 3,  // "%s (Unroutes unsichtbar)"
  LED_M_NETEND,                          // "Beenden"
  LED_M_NETLOAD,                         // "Laden"
  LED_M_NETSAVE,                         // "Speichern"
  LED_M_ASKLIBPAT,                       // "Bibliotheksteilname(nsmuster) ? "
  LED_M_ASKBLKREF,                       // "Schaltungsblockreferenz ? "
  LED_M_ASKBLKNAME,                      // "Schaltungsblockname ? "
  // Colour table panel, palette and power layers (section of led_colpanel*).
  LED_M_CPTITLE,     // "Farbtabelle:"
  LED_M_CPOTHER,     // "-> Andere Lagen"
  LED_M_CPTODOC,     // "-> Dok.-Lagen"
  LED_M_CPSCAN,      // "(Scan)"
  LED_M_CPSCANTIP,   // "Benutzte Lagen mit * markieren"
  LED_M_CPDOCNAME,   // "Dokumentarlage %d" (unnamed documentary layer)
  LED_M_CPSIGHEAD,   // "Signallagen:"
  LED_M_CPPOWHEAD,   // "Versorgung:"
  LED_M_CPSPECHEAD,  // "Speziallagen:"
  LED_M_CPSIG,       // "Signal %d", the top layer " Signal %d" or "(Signal %d)"
  LED_M_CPSIGTOP,
  LED_M_CPSIGTOPOWN,
  LED_M_CPSPEC0,  // special layer names -1 .. -11 (LED_M_CPSPEC0 + entry, entry 2 empty)
  LED_M_CPSPECLAST = LED_M_CPSPEC0 + 10,
  LED_M_CPDRILLCLS,   // "Bohrung '%c'"
  LED_M_CPFIXED,      // "Fixiert"
  LED_M_CPANCHORED,   // "Verankert"
  LED_M_CPASSIGNEND,  // "(Farbzuweisung Ende)"
  LED_M_CPLOAD,       // "(Laden)" and the tooltips of the colour file buttons
  LED_M_CPLOADTIP,
  LED_M_CPPREVTIP,
  LED_M_CPNEXTTIP,
  LED_M_CPSAVE,  // "(Speichern)", tooltip "Farbpalette '%s' speichern"
  LED_M_CPSAVETIP,
  LED_M_CPSAVEAS,  // "(Speichern unter)", tooltip "Farben speichern unter"
  LED_M_CPSAVEASTIP,
  LED_M_CPASK,     // "Lage (1..100/P1..12) ? "
  LED_M_CPSELECT,  // "Farbe/Muster fuer %s selektieren!"
  LED_M_CPHINT,    // pointer text of the palette opened from a colour field
  // Start screen.
  LED_M_UILANGUAGE,
  LED_M_START0,  // 23 lines LED_M_START0 .. LED_M_START0 + 22
  LED_M_COUNT = LED_M_START0 + 23,
};

constexpr int LED_STARTLINES = 23;
inline constexpr char LED_STARTSELECT[] = "    DE DDDDDDDD EEEEE  ";

// led_msg: the current text of a message slot (built-in or replaced).
const char *led_msg(int id);
// led_msgslots: the message table of the set "lytmsg": the editor's slots and the
// interpreter's User Language slots, sorted by key, ended by an entry with a null slot.
std::vector<LaMsgEntry> led_msgslots();
// led_loadmsgs: merges the message set "lytmsg" of the language file into the slots. 0, or -1
// (la_loadlang; the built-in texts stay).
int led_loadmsgs();
// led_msgreset: the built-in texts in every slot again, the User Language slots included (tests).
void led_msgreset();

// Load statistics that the data model does not keep: undefined design-rule block references
// found by the last element load (count and the first name); the loader sets them.
struct LedLoadNotes {
  int drcblocks = 0;
  char drcblock[41] = "";
};
LedLoadNotes &led_loadnotes();

// Translators of the engines' error states. Each shows one message (or none) highlighted on
// the message line and returns 0.
// led_placererror: the placer's error (LedPlacerErrCode of the editor state); ends the placer
// run (shell operation placerterm) unless the code is 1 (out of memory).
int led_placererror();
// led_routererror: the router's error; for codes 132, 144 to 147 the view is zoomed first to
// the box of the placed part named by the error name, when there is one.
int led_routererror();
// led_ruleerror: the rule system's error (rul_errcode, tested unsigned).
int led_ruleerror();
// led_ulerror: the interpreter's error (uli_err) for the program name.
int led_ulerror(const char *progname);
// led_ulmsgline: shows "UL(%4d): %s!" with the line (negative: 0) and format (a text with one
// "%s") formatted with the program name cut to 60 bytes.
int led_ulmsgline(const char *progname, int line, const char *format);
// led_ulmsgfile: the same with the file name of the failed file operation (uli_err.detail):
// "UL(%4d): %s ('%s')!".
int led_ulmsgfile(const char *progname, int line, const char *format);

// One-line messages of the commands.
int led_msgnopick();
int led_msgfixed();
int led_msgnostdvia();
int led_msgnofont();
int led_msgnoparts();
int led_msgnopins();
int led_msgnolib();
int led_msgnotinlib(int cls, const char *name, const char *library);
int led_msgbadpoly();
int led_msgbadworkspace();
int led_msgnochange();
int led_msgpartnotinnet(const char *name);
int led_msgnetnotinnet(const char *name);
int led_msgmodulefail();
int led_msgoutside();

// led_loadwarnings: after an element load (flag 1) or a group load (flag 0): up to three boxes
// for traces and areas not taken over (kind 3, the first one's position relative to the origin
// of its macro or of the element, in mm or inch by the editor's unit), areas left without net
// (kind 1) and, only after an element load and unless User Language integer parameter 22 is
// set, undefined design-rule block references (kind 1). Returns the number of boxes shown.
int led_loadwarnings(int flag);
// led_msgbadlevel: why a command is refused on the loaded element (or without one).
int led_msgbadlevel();
// led_startscreen: writes the start screen into the text output window; the work area then
// counts as not overwritten.
int led_startscreen();
// led_startlines: the lines of the start screen in the current language and the row and column
// of the first one on a text screen of rows x cols: (rows - lines) / 2 and (cols - longest) / 2,
// 0 when negative.
std::vector<const char *> led_startlines(int rows, int cols, int *row, int *col);

// led_msgshow: shows message slot id formatted with the values (bounded to LED_MSGMAX bytes)
// highlighted on the message line; 0.
constexpr int LED_MSGMAX = 400;
int led_msgshow(int id, ...);
