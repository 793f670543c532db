// Value prompts of the schematic commands on the message line (the answer may come from the
// interaction queue): a plotter pen number, a real number within limits, a text. The abort
// answer (the single character 0x03) is a cancel; the caller's value stays unless 0 is returned.
#pragma once

constexpr int SED_ASKTEXTMAX = 200;  // bytes of a text answer

// sed_askpennum: "Plotter Stiftnummer (1..99) ? " with "1" as the editable default, two
// characters, normalised; an empty or cancelled answer gives -1; a number outside 1..99 (or no
// number) is asked again. 0 with *pen.
int sed_askpennum(int *pen);
// sed_asknumrange: the prompt of format (one "%s": the current value with at most 4 decimals,
// cut at 6 characters, which is also the editable default); the answer, normalised, must be
// digits with at most one decimal separator ("." or ",") and lie in min..max (both inclusive).
// 0 with *value; -1 without a message otherwise.
int sed_asknumrange(double *value, const char *format, double min, double max);
// sed_asktext: "Text ? " with text (SED_ASKTEXTMAX + 1 bytes) as the editable default; an empty
// or cancelled answer gives -1, else 0 with the answer in text.
int sed_asktext(char *text);
