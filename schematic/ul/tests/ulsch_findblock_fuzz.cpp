// Fuzz target of the block name search over the logical netlists. The input is the tokens
// (ldm_tokens.h) of the logical netlist "b1", written between a top block "a1" and a sub-block
// "c1" that both declare the block "blk". The search for "blk" and for the block name the input
// itself declares answers nothing, "b1" or "c1", and leaves no file open.
#include <cstdint>
#include <cstring>

#include "sch_design.h"
#include "sch_fuzzenv.h"
#include "ulsch.h"

using schfuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  schfuzz::reset();
  using schfix::Toks;
  const schfix::Toks input = ldmtok::decode(data, size);
  std::vector<schfix::Elem> elems = {
      {901, "a1", Toks().i(3).i(4).s("blk").i(1).i(0)},
      {901, "b1", input},
      {901, "c1", Toks().i(3).i(4).s("blk").i(0).i(0)},
  };
  const std::string file = schfuzz::path("d.ddb");
  if (schfix::write(file, elems) != 0) return 0;
  // The input's own block name, when it starts as a block header does.
  std::string own = "blk";
  if (input.v.size() >= 3 && input.v[2].kind == ldmtok::Tok::STR) own = input.v[2].s;
  for (const std::string &block : {std::string("blk"), own}) {
    char plan[SED_NAMELEN + 1];
    ulsch_findblockname(file.c_str(), block.c_str(), plan);
    check(!plan[0] || !std::strcmp(plan, "b1") || !std::strcmp(plan, "c1"));
    schfuzz::closed();
  }
  schfuzz::finish();
  return 0;
}
