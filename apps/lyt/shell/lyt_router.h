// The layout editor's router and placer control: the wiring of the router control library
// (router/control) into lyt.
#pragma once

// lyt_routerwire: the shell operations of router mode and the router settings (end of router
// mode, the settings' load and save with the layout, the control/strategy set of an element,
// the end of a placer job) and the engine calls of the layout parameter functions.
void lyt_routerwire();
// lyt_placerprobe: start step: the placer opened with the editor's unit in mode 1 and closed.
void lyt_placerprobe();
