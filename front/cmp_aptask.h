// The aperture table prompts of the CAM programs (the CAM processor and the CAM view).
#pragma once

// cmp_askaptname: the name of an aperture table (class 500) into name (41 bytes) with prompt:
// mode 0 (delete) among the tables of the aperture library camdat; 1 (load) and 2 (save) among
// those of camdat and of its companion alt in the alternative configuration directory (alt may
// be empty), the name as typed also when no table holds it yet. 0, or -1 when cancelled.
int cmp_askaptname(int mode, char *name, const char *camdat, const char *alt, const char *prompt);
