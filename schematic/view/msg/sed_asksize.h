// The size of a new symbol, label or marker: a preset or a width and height, with the origin
// mode (0 the lower left corner, 1 the centre). Sizes are internal units (37.795275590551185 per
// mm).
#pragma once

// sed_asksymsize: presets "Complex" 50 x 90, "Logik" 30 x 30, "Gate" 15 x 15, "Diskret" 15 x 10
// mm. Dialog form (1013 "Symbolgroesse"): "X:" and "Y:" length fields, "Nullpunkt :" "links
// unten" / "mittig", a button "%d mm x %d mm" per preset (its size with the chosen origin), OK
// (both fields above 1e-20, else the error box "Ungueltige Symbolgroesse angegeben!" and the
// dialog again) and Cancel. Prompt form when dialogs are refused: "Blatt
// (C)omplex/(L)ogik/(G)ate/(D)iskret/(M)an. ? " (two characters): a preset letter gives its size
// with origin 0, "m" asks "Elementbreite (mm/\") ? " and "Elementhoehe (mm/\") ? " (both above
// 1e-20, else the error box and -1), another answer shows "Ungueltiger Name!". 0 with the size,
// -1 cancelled or refused.
int sed_asksymsize(double *width, double *height, int *origin);
// sed_asklabelsize: the same with the preset "Standard" 15 x 10 mm, dialog 1014 "Labelgroesse",
// "Ungueltige Labelgroesse angegeben!" and the prompt "Blatt (S)tandard/(M)anuell ? ".
int sed_asklabelsize(double *width, double *height, int *origin);
// sed_askmarkersize: the dialog "Elementgroesse" (21.2 by 7 columns and rows, no presets,
// "mittig" preselected, "Ungueltige Elementgroesse angegeben!"); when dialogs are refused the
// two length prompts at once (origin 0).
int sed_askmarkersize(double *width, double *height, int *origin);
