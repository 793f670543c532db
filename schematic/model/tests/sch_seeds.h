// Test support of the schematic data model: the seed inputs of the fuzz targets, written by
// "sedtool --seeds DIR" into DIR/<target>/<name> (the stored corpus in tests/corpus/ is what it
// writes). Element inputs are a choice byte and the encoded tokens of fixture elements
// (ldm_tokens.h); the fixture description reader's are description texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sch_design.h"

namespace schseed {

struct Seed {
  std::string target, name;
  std::vector<uint8_t> bytes;
};

// A description of every statement of the fixture description.
inline const char *kDescription =
    "# every statement\n"
    "font standard\n"
    "marker pin\n  header -2 -2 2 2\n  rules\n  contact -2 -2 2 2\nend\n"
    "symbol res\n  mode 0\n  pattern \"R?\"\n  pin 1 0 0\n  pin 2 20 0 0 pin\n"
    "  text $ 2 2\n  text \"$val x\" 2 -2 90 1.5 2 1\n  poly 0 0 0 20 0\nend\n"
    "label lab\n  mode 2\n  pin \"#\" 0 0\n  text $ 0 3\nend\n"
    "plan top\n  header 0 0 500 300\n  rules\n  font standard\n  block blk 0\n"
    "  part r1 res 10 10\n  part r2 res 10 30 180 1\n  label vcc lab 10 10\n"
    "  place 801 res 100 100 90\n  markerref 0 pin\n  textpos 1 2\n  textpos $val 5 6\n  group\n"
    "  wire 10 10 30 10\n  wire 30 10 30 30\n  wire 30 10 50 10\n  bus 0 60 40 60\nend\n"
    "comment top \"Top sheet\"\n";

inline std::vector<uint8_t> withchoice(int choice, const schfix::Toks &toks) {
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(choice)};
  std::vector<uint8_t> enc = ldmtok::encode(toks);
  bytes.insert(bytes.end(), enc.begin(), enc.end());
  return bytes;
}

inline std::vector<Seed> seeds() {
  using namespace schdesign;
  std::vector<Elem> lib = library();
  std::vector<Seed> s = {
      {"sch_stream_fuzz", "plan", withchoice(0x04, topplan().toks)},
      {"sch_stream_fuzz", "symbol", withchoice(0x01 | 0x08 | 0x10, lib[1].toks)},
      {"sch_stream_fuzz", "marker", withchoice(0x02 | 0x0c, lib[0].toks)},
      {"sch_stream_fuzz", "label", withchoice(0x03 | 0x14 | 0x20, lib[2].toks)},
      {"sch_load_fuzz", "comment", withchoice(0, comment("Top sheet"))},
      {"sch_load_fuzz", "dgr", withchoice(1, rules({assign("conmode", Toks().i(20).i(1))}).i(0))},
      {"sch_load_fuzz", "netlist", withchoice(2, lognet({{"D", 1}, {"D.1", 2}, {"VCC", 3}}))},
      {"sch_load_fuzz", "partlist",
       withchoice(3, partlist("top", {{"$val", "1k"}}, {{"1", "$pv", "p"}}))},
      {"sch_partlist_fuzz", "attrs",
       withchoice(1, partlist("top", {{"$val", "10k"}, {"note", "x"}},
                              {{"1", "$pv", "p"}, {"2", "plain", "q"}}))},
      {"sch_partlist_fuzz", "tags", withchoice(0, partlist("top", {}, {}, {{1, "1", "R1", "v"}}))},
  };
  std::string d = kDescription;
  s.push_back({"sch_fixdesc_fuzz", "every", std::vector<uint8_t>(d.begin(), d.end())});
  Toks symbols;
  symbols.i(2).s("R1").s("res").i(2).i(3).s("$val").s("1k").i(0);
  symbols.s("1").i(1).i(0).s("2").i(-1).i(0);
  symbols.i(2).s("#LAB/VCCtop").s("lab").i(1).i(0).s("#").i(1).i(0);
  symbols.i(5).s("V1");
  s.push_back({"sch_netnorm_fuzz", "netlist",
               ldmtok::encode(lognet({{"VCC", 1}, {"@10002", 2}}, symbols, 3, 0, "blk"))});
  return s;
}

}  // namespace schseed
