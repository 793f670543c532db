// dgr's load command (200) and new element command (203). Results: 0 done or cancelled; -1
// refused or failed, after the message.
#pragma once

// sed_loadcmd (200): element choice of popup 118, design file (the loaded one for the project
// entries, else asked), element name (the newest for the newest entries, else asked), the
// unsaved-changes question, then the load back end (sed_loadelem) at lowered depth.
int sed_loadcmd();

// sed_newcmd (203): element choice, file and name as for the load (a queued answer with the use
// flag at the name question suppresses "_new"); the unsaved-changes question; an element of the
// name must not exist ("%s '%s' in Datei '%s' existiert bereits!"). A plan's size comes from the
// sheet format popup, followed by the backannotation offer; a symbol's, a label's and a
// marker's from their size dialogs (sed_asksize.h: "Symbolgroesse", "Labelgroesse",
// "Elementgroesse"), or from their prompts when a queued answer keeps dialogs closed. The
// element is created and written; a plan with a library gets the junction marker "junction" and
// is written again; "_new" and "_load" run at lowered depth; "%s '%s' Datei '%s' geladen.".
int sed_newcmd();
