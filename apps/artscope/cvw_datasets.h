// The dataset commands of artscope: the dataset list (a text popup over the work area, paged,
// each line a clickable answer), delete one or all (208, 9005), and showing the layer of newly
// loaded data.
#pragma once

#include <string>

// cvw_datasetswire: the commands wired into the command table.
void cvw_datasetswire();
// cvw_datasetline: the list line of dataset k: Gerber "%4d  %4d %7.2fmm %7.2fmm %s %s" (line and
// flash layer, offsets in mm, mirror text, file name), drill "   %c Bohr. ..." with the class
// letter ("-" for 0); a file name of 24 characters or more as "..." and its last 20.
std::string cvw_datasetline(int k);
// cvw_datasetpick: the dataset list with the prompt "Datensatz waehlen!" (5 characters; "?"
// shows the next page, from the first again after the last). 0 with *index, -1 cancelled or
// invalid ("Ungueltiger numerischer Wert!").
int cvw_datasetpick(int *index);
// cvw_clearmemory (9005): after "Alle geladenen Daten aus dem Speicher loeschen ?" every dataset
// cleared (read offset 0, nothing loaded), then a redraw and the "_load" event program with the
// command number 101. 0.
int cvw_clearmemory();
// cvw_showlayer: a layer whose colour is 0 or negative shown for newly loaded data: a hidden
// colour below -1 comes back as its complement, else colour is taken.
void cvw_showlayer(int layer, int colour);
