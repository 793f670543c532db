// The aperture table prompts of the CAM programs (the CAM processor and the CAM view).
#pragma once

// cmp_askaptname: the name of an aperture table (class 500) into name (41 bytes) with prompt:
// mode 0 (delete) among the tables of the aperture library camdat; 1 (load) and 2 (save) among
// those of camdat and of its companion alt in the alternative configuration directory (alt may
// be empty), the name as typed also when no table holds it yet. 0, or -1 when cancelled.
int cmp_askaptname(int mode, char *name, const char *camdat, const char *alt, const char *prompt);

// cmp_askaptindex: an entry number of the aperture table editor with the prompt format (taking
// max): 1..max, 0 for an empty or cancelled answer (the editor ends), -1 for "-" (previous
// page), -2 for "+" (next page); anything else asks again.
int cmp_askaptindex(const char *format, int max);
// cmp_askapttype: the shape letter with the prompt: the index of the answer's first character
// in "-srqta" (0 empty the entry, 1 special, 2 round, 3 square, 4 thermal, 5 area); -1 for an
// empty or cancelled answer (the shape stays); another letter asks again.
int cmp_askapttype(const char *prompt);
// cmp_askaptmode: the drawing mode with the prompt: 0 "a" all, 1 "f" flash, 2 "l" line; -1 for
// an empty or cancelled answer (the mode stays); another letter asks again.
int cmp_askaptmode(const char *prompt);
