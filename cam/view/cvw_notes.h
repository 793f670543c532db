// What a read assumed or left out of a file: said once per file and form.
//
// The Gerber and Excellon readers collect the forms they meet (CvwNote bits). At the end of the
// file cvw_notesend keeps them with the file's dataset (CvwDataset::notes), for the D-code
// report, and shows each form once through the host's note hook, after the read's own message:
//   assumed:  "Datei '%s': %s, angenommen: %s."  (file, form, what the reader took it for)
//   left out: "Datei '%s': %s ausgelassen!"      (file, form)
// Assumed forms are read as the Gerber and Excellon rules and the common readers take them; the
// data of left-out forms load as if the form were absent (one copy of a step and repeat, a
// positive image, dark polarity, apertures without their hole, a macro's first primitive).
#pragma once

#include <string>
#include <vector>

enum CvwNote {
  CVW_NOTE_FSZERO = 1 << 0,      // %FS without L/T/D: leading zeros omitted (assumed)
  CVW_NOTE_DRLUNIT = 1 << 1,     // drill data without a unit word: the settings' unit (assumed)
  CVW_NOTE_STEPREPEAT = 1 << 2,  // %SR of more than one copy
  CVW_NOTE_IMAGENEG = 1 << 3,    // %IPNEG
  CVW_NOTE_CLEARPOL = 1 << 4,    // %LPC
  CVW_NOTE_APTHOLE = 1 << 5,     // a hole in a standard aperture (%ADD..C,dXh)
  CVW_NOTE_MACROPRIM = 1 << 6,   // macro primitives not read (beyond the first, or of a code
                                 // the reader has no outline for)
};

// cvw_notelines: the lines of notes (CvwNote bits, in bit order) for file; unitnote names the
// unit of CVW_NOTE_DRLUNIT.
std::vector<std::string> cvw_notelines(int notes, const char *file, const char *unitnote);
// cvw_notesend: the end of a read of kind (0 Gerber, 1 drill data) with notes: kept with the
// last dataset when it is of that kind (with the drill unit in force for CVW_NOTE_DRLUNIT),
// then every line shown through the host, the file named as name.
void cvw_notesend(int kind, int notes, const char *name);
// cvw_notereport: the notes of every dataset, in dataset order, one line each (the file as the
// user gave it); "" when there are none.
std::string cvw_notereport();
