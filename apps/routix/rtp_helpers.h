// Small services of routix: the choice popups of the element load and of pin nets or single
// pins, the page-wise net list on the popup text area, the board side collector of the net
// visibility by side, the closing clean-up, the progress pump of the connectivity generation and
// the message operations.
#pragma once

#include "rtp_shellcmd.h"

// rtp_askloadclass: popup 127, shown again while a key-bound program ran meanwhile: the element
// class (100 layout, 101 part) with the load mode in *mode (0 ask the name, 1 from the project,
// 2 default layout, 3 project default layout, 4 newest element, 5 newest project layout), or -1
// (cancel entry or cancelled popup; *mode 0).
//   entry  0 "&Layout"   1 "&Bauteil"   2 "%De&faultlayout"   3 "Pro&jekt Defaultlayout"
//          4 "%La&yout aus Projekt"  5 "Ba&uteil aus Projekt"  6 "%N&euestes Projektlayout"
//          7 "%Neuestes Lay&out"  8 "Neuestes Baute&il"
int rtp_askloadclass(int *mode);
// rtp_askpinmode: popup 140 ("Pin&netze" 0, "&Einzelpins" 1), shown again as above: 0 with the
// choice, -1 for anything else.
int rtp_askpinmode(int *choice);

// rtp_netlistpage: the net list on the popup text area (0.1, 0.5 to 0.9, 0.9): kind 0 all nets,
// 1 visible, 2 invisible ones; from the first net of the kind not below the start name (lower
// case), else by paging (1 next page, 2 previous page, other: the page shown last); the page
// positions are kept between calls and reset by a load. 0 shown; -1 when kind 1 or 2 has no net
// of its kind (error box "Keine sichtbaren Netze vorhanden!" / "Keine unsichtbaren Netze
// vorhanden!") or memory ran out.
int rtp_netlistpage(const char *start, int paging, int kind);
// rtp_neednets: kind 1 or 2 without a net of its kind: the error box above and -1; else 0.
int rtp_neednets(int kind);

// rtp_layerside: the layer filter that the net visibility by board side hands to the element
// scanner: collects the board sides of the layer codes it sees into rtp_sidemark(): bit 0 the
// solder side (layer 0), bit 1 the component side (-5 and the top signal layer), both for -1,
// and for -6 (inner layers) when the layout has more than one signal layer. Always 0.
int rtp_layerside(int layer);
// rtp_sidemark: the collected side bits (the caller clears it before a scan).
int &rtp_sidemark();

// rtp_shutdown (the clean-up before every end and module switch) is the front end's
// (rtp_shellcmd.h).
// rtp_genconnpump: the progress callback of the connectivity generation: the pending window
// messages handled (the display's time-limited pump); 0, the generation goes on.
int rtp_genconnpump();

// Message operations (error line): "Kein Pickelement gefunden!", "Bauteil '%s' nicht in der
// Bibliothek vorhanden!", "Netz '%s' nicht gefunden!".
void rtp_msgnopick();
void rtp_msgnolibpart(const char *name);
void rtp_msgnonet(const char *name);
