// The popup choices of the schematic commands: a popup of dgr's menus (defined by the editor)
// shown through the menu input, asked again after a key-bound program ran (answer 9001); an
// answer outside the popup's table is a cancel.
#pragma once

// sed_askcontclass: menu 119: "&Plan" 800, "&Bauteilattribute" 850, "&Symbol" 801, "&Label "
// 803, "&Marker" 802, "%Layout&netzliste" 200, "L&ogische Netzliste" 901, "%Lo&gische
// Bibliothek" 900, "%&Farben" 502. The class, or -1.
int sed_askcontclass();
// sed_askcoloritem: menu 108: entries 0..13 give the colour table items 0, 1, 2, 3, 4, 7, 11,
// 8, 9, 10, 12, 13, 14, 15 into *item. 0, or -1 ("%&Ende", cancel).
int sed_askcoloritem(int *item);
// sed_askselmode: menu 115 (134 with toggle): "&Selektieren" 1, "&Deselektieren" 0, "&Toggle"
// 2 into *mode. 0 or -1.
int sed_askselmode(int *mode, int toggle);
// sed_askmacroclass: menu 130: "&Symbol" 801, "&Label" 803, "&Bustaplabel" 803 with *bustap 1
// (else 0). 0 or -1.
int sed_askmacroclass(int *cls, int *bustap);
// sed_asktagkind: menu 124 with the current kind (1..6, else 0) preselected; the chosen entry
// 0..6 becomes *kind. 0 or -1.
int sed_asktagkind(int *kind);
// sed_askobjkind: menu 113 ("%A&lles" fifth) with withall, else 114 ("Verbindungs&zuege"
// fifth): symbols kind 3 (refused while a marker is loaded), connections 18 (refused unless a
// plan is loaded; refusals show led_msgbadlevel's message), graphics 16, texts 17, the fifth
// entry -1, into *kind. 0, or -1 cancelled or refused.
int sed_askobjkind(int *kind, int withall);
// sed_chkclass: 0 for the element classes 800..803, else -1.
int sed_chkclass(int cls);
