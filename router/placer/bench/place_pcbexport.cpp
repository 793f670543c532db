// gEDA/PCB board files of generated jobs (see place_pcbexport.h). Coordinates are written in
// mil (1 internal unit = 1/960 inch = 1.0416 mil) with y unchanged; the peer saves nanometres.
// A reflection of the whole board changes neither distances nor overlaps, so y is not turned.
#include "place_pcbexport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace plcgen {

namespace {

// 960 units are one inch, or 1000 mil, so 24 units are written as 25 mil.
const double kMilPerUnit = 1000.0 / 960;

std::string mil(double units) {
  char b[64];
  std::snprintf(b, sizeof b, "%.4fmil", units * kMilPerUnit);
  return b;
}

// A coordinate with its unit suffix (nm, um, mm, cm, mil, in; none: centimil) in units.
double parse_len(const std::string &t) {
  // strtod stops at the suffix, and the value then goes through inches: 635000nm is 0.025 inch and
  // gives 24 units. An unknown suffix is treated like none.
  char *end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  std::string u = end ? end : "";
  double inch;
  if (u == "nm")
    inch = v / 25.4e6;
  else if (u == "um")
    inch = v / 25.4e3;
  else if (u == "mm")
    inch = v / 25.4;
  else if (u == "cm")
    inch = v / 2.54;
  else if (u == "mil")
    inch = v / 1000;
  else if (u == "in")
    inch = v;
  else
    inch = v / 100000;  // centimil
  return inch * 960;
}

// The fields between the brackets of a line "Name[...]" or "Name (...)": quoted strings keep
// their quotes off.
std::vector<std::string> fields(const std::string &line) {
  std::vector<std::string> f;
  // Reaches from the first opening to the last closing bracket, so brackets inside quoted text do
  // not end the list. Empty quoted strings are kept as fields, because pcb_read finds each value
  // by its position.
  size_t open = line.find_first_of("[(");
  size_t close = line.find_last_of("])");
  if (open == std::string::npos || close == std::string::npos || close <= open) return f;
  std::string body = line.substr(open + 1, close - open - 1);
  size_t i = 0;
  while (i < body.size()) {
    while (i < body.size() && std::isspace((unsigned char)body[i])) ++i;
    if (i >= body.size()) break;
    if (body[i] == '"') {
      size_t j = body.find('"', i + 1);
      if (j == std::string::npos) j = body.size();
      f.push_back(body.substr(i + 1, j - i - 1));
      i = j + 1;
    } else {
      size_t j = i;
      while (j < body.size() && !std::isspace((unsigned char)body[j])) ++j;
      f.push_back(body.substr(i, j - i));
      i = j;
    }
  }
  return f;
}

std::string trim(const std::string &s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  return a == std::string::npos ? "" : s.substr(a);
}

}  // namespace

int pcb_write(const Job &job, const std::vector<Pose> &start, const std::string &path) {
  std::ofstream out(path);
  if (!out) return -1;
  out << "# release: pcb 4.2.0\n";
  out << "PCB[\"\" " << mil(job.x1) << " " << mil(job.y1) << "]\n";
  out << "Grid[25.0mil 0.0000 0.0000 1]\n";
  out << "Styles[\"Signal,10mil,36mil,20mil,10mil\"]\n";
  for (size_t i = 0; i < job.parts.size(); ++i) {
    const Part &p = job.parts[i];
    const Pose &at = start[i];
    // Mask 7 makes through-hole pins, any other mask pads; only mask 1 puts the part on the solder
    // side, mirrored.
    bool smd = (p.modebits & 7) != 7, bottom = (p.modebits & 7) == 1;
    const char *eflags = bottom ? "onsolder" : "";
    // The name, P plus the part number, is the key by which the netlist and pcb_read find the part
    // again.
    out << "Element[\"" << eflags << "\" \"\" \"P" << p.number << "\" \"\" " << mil(at.x) << " "
        << mil(at.y) << " 0.0000 0.0000 0 100 \"\"]\n(\n";
    for (size_t k = 0; k < p.pins.size(); ++k) {
      double x, y;
      // Taken at (0, 0), the pin yields its offset from the origin with rotation and mirroring
      // worked in; the part's angle is not written separately.
      pin_at(p.pins[k], 0, 0, at.angle, bottom ? 1 : 0, &x, &y);
      std::string n = std::to_string(k + 1);
      if (smd)
        out << "\tPad[" << mil(x) << " " << mil(y) << " " << mil(x) << " " << mil(y)
            << " 20.0000mil 10.0000mil 26.0000mil \"" << n << "\" \"" << n << "\" \"square"
            << (bottom ? ",onsolder" : "") << "\"]\n";
      else
        out << "\tPin[" << mil(x) << " " << mil(y) << " 40.0000mil 10.0000mil 46.0000mil "
            << "20.0000mil \"" << n << "\" \"" << n << "\" \"\"]\n";
    }
    double b[4];
    box_at(p, 0, 0, at.angle, bottom ? 1 : 0, b);
    // The first corner is repeated at the end, so that four consecutive pairs close the rectangle
    // from which pcb_read rebuilds the box.
    double xs[5] = {b[0], b[2], b[2], b[0], b[0]}, ys[5] = {b[1], b[1], b[3], b[3], b[1]};
    for (int k = 0; k < 4; ++k)
      out << "\tElementLine [" << mil(xs[k]) << " " << mil(ys[k]) << " " << mil(xs[k + 1]) << " "
          << mil(ys[k + 1]) << " 5.0000mil]\n";
    out << ")\n";
  }
  out << "Layer(1 \"top\")\n(\n)\nLayer(2 \"bottom\")\n(\n)\n";
  out << "Layer(3 \"silk\")\n(\n)\nLayer(4 \"silk\")\n(\n)\n";
  // Netlist: every net of two or more pins.
  std::vector<std::vector<std::string>> nets(job.nets);
  for (const Part &p : job.parts)
    for (size_t k = 0; k < p.pins.size(); ++k)
      if (p.pins[k].net >= 0)
        nets[p.pins[k].net].push_back("P" + std::to_string(p.number) + "-" + std::to_string(k + 1));
  out << "NetList()\n(\n";
  for (size_t n = 0; n < nets.size(); ++n) {
    if (nets[n].size() < 2) continue;
    out << "\tNet(\"N" << n << "\" \"(unknown)\")\n\t(\n";
    for (const std::string &c : nets[n]) out << "\t\tConnect(\"" << c << "\")\n";
    out << "\t)\n";
  }
  out << ")\n";
  return out.good() ? 0 : -1;
}

// Reads line by line with cur as the part being filled; pin and outline lines go to it until the
// next Element line. Part numbers index the result directly, so they must run from 0 in job order.
int pcb_read(const std::string &path, const Job &job, std::vector<PcbPart> *parts) {
  std::ifstream in(path);
  if (!in) return -1;
  parts->assign(job.parts.size(), PcbPart{});
  PcbPart *cur = nullptr;
  double mx = 0, my = 0;
  bool first = true;
  std::string line;
  while (std::getline(in, line)) {
    std::string t = trim(line);
    if (t.rfind("Element[", 0) == 0) {
      std::vector<std::string> f = fields(t);
      // Cleared first, so that the lines of an element skipped below are not added to the previous
      // part.
      cur = nullptr;
      if (f.size() < 6 || f[2].size() < 2 || f[2][0] != 'P') continue;
      int number = std::atoi(f[2].c_str() + 1);
      if (number < 0 || number >= (int)parts->size()) continue;
      cur = &(*parts)[number];
      cur->found = true;
      size_t pins = job.parts[number].pins.size();
      // A pin with no line in the file stays NaN, which tells it apart from a pin at 0 and makes
      // airline skip it.
      cur->pinx.assign(pins, NAN);
      cur->piny.assign(pins, NAN);
      mx = parse_len(f[4]), my = parse_len(f[5]);
      // Provisional for pads: a Pin line later sets it to 7, since its hole goes through all
      // layers.
      cur->mask = std::strstr(f[0].c_str(), "onsolder") ? 1 : 2;
      first = true;
    } else if (cur && (t.rfind("Pin[", 0) == 0 || t.rfind("Pad[", 0) == 0)) {
      // Pin[x y thickness clearance mask drill name number flags],
      // Pad[x1 y1 x2 y2 thickness clearance mask name number flags].
      std::vector<std::string> f = fields(t);
      bool pad = t[1] == 'a';
      size_t at = pad ? 8 : 7;
      if (f.size() <= at) continue;
      // Numbers start at 1 in the file; text that is no number becomes 0, hence -1 here, and is
      // skipped.
      int k = std::atoi(f[at].c_str()) - 1;
      if (k < 0 || k >= (int)cur->pinx.size()) continue;
      double x = parse_len(f[0]), y = parse_len(f[1]);
      // A pad is a line with two ends, and its position is their midpoint: ends at 10 and 30 give
      // 20.
      if (pad)
        x = (x + parse_len(f[2])) / 2, y = (y + parse_len(f[3])) / 2;
      else
        cur->mask = 7;
      cur->pinx[k] = mx + x;
      cur->piny[k] = my + y;
    } else if (cur && t.rfind("ElementLine", 0) == 0) {
      std::vector<std::string> f = fields(t);
      if (f.size() < 4) continue;
      for (int k = 0; k < 4; k += 2) {
        double x = mx + parse_len(f[k]), y = my + parse_len(f[k + 1]);
        // The first end point sets all four limits. Growing from the zeros of a new entry would
        // pull (0, 0) into the box: ends at 100 and 300 would give 0 to 300.
        if (first) {
          cur->box[0] = cur->box[2] = x, cur->box[1] = cur->box[3] = y;
          first = false;
        }
        cur->box[0] = std::min(cur->box[0], x), cur->box[1] = std::min(cur->box[1], y);
        cur->box[2] = std::max(cur->box[2], x), cur->box[3] = std::max(cur->box[3], y);
      }
    }
  }
  // One missing part fails the whole read, so no figures are taken from an incomplete board.
  for (const PcbPart &p : *parts)
    if (!p.found) return -1;
  return 0;
}

}  // namespace plcgen
