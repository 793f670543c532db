// Test-only exchange of generated placer jobs with the gEDA/PCB board format, for running
// pcb-rnd's autoplacer as a benchmark peer: a job written as a board (size from the outline
// box, each part an Element with its pins or pads at their offsets and its footprint box as
// four ElementLines, the random start as positions, the netlist), and the Element and pin lines
// of the board the peer saved read back.
#pragma once

#include <string>
#include <vector>

#include "place_gen.h"

namespace plcgen {

// A part read back: absolute pin positions, the footprint box (from its ElementLines) and the
// side mask (7 pins, 2 pads on the component side, 1 pads on the solder side); internal units.
struct PcbPart {
  std::vector<double> pinx, piny;
  double box[4];
  int mask;
  bool found = false;
};

// pcb_write: writes job, its parts at poses (their random start), as a board file. 0 or -1.
int pcb_write(const Job &job, const std::vector<Pose> &start, const std::string &path);

// pcb_read: reads the parts (named "P<number>") of a board file saved by the peer, in the job's
// part order; 0, or -1 when the file cannot be read or a part is missing.
int pcb_read(const std::string &path, const Job &job, std::vector<PcbPart> *parts);

}  // namespace plcgen
