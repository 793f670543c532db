// Optimiser and code checks on random and damaged code: statically linked library code comes
// from outside data, so any items with any function ranges and variable numbers must leave the
// optimiser and the checks without a crash (the sanitizer build catches out-of-range access);
// consistent code (opcodes, argument kinds, addresses, function ranges) stays consistent.
#include <random>

#include "opk_opttest.h"

namespace {

using namespace opktest;

// A unit of random code laid out as the front end does (functions with their leading push,
// a jump over them to the start-up code), code addresses inside each function or the start-up
// code; one in five units then gets one item damaged.
void randomunit(std::mt19937 &rng, OpkUnit *u) {
  auto pick = [&](int n) { return n > 0 ? (int)(rng() % (unsigned)n) : 0; };
  u->kind = pick(4) == 0 ? OPK_U_LIBSRC : OPK_U_PROGSRC;
  int ng = pick(4), nf = pick(4);
  assemble(u, "", {}, ng);
  std::vector<int> nparams(nf), nlocals(nf);
  for (int f = 0; f < nf; f++) nparams[f] = pick(3), nlocals[f] = pick(3);
  auto add = [&](int value, int kind) {
    OpkCodeItem it;
    it.value = value;
    it.kind = kind;
    it.line = (int)u->code.size() + 1;
    u->code.push_back(it);
  };
  std::vector<std::pair<int, int>> fixups;  // address item, region
  std::vector<std::vector<int>> starts(nf + 1);
  // Random instructions of region r (function r, or the start-up code for r == nf).
  auto body = [&](int r, int count) {
    for (int k = 0; k < count; k++) {
      int op = pick(OPK_NOPCODE), kind = opk_opcodes[op].argkind, v = 0;
      bool infunc = r < nf;
      if (kind == OPK_ARG_LOCAL) {
        int nl = infunc ? nlocals[r] : 0, np = infunc ? nparams[r] : 0;
        if (nl + np == 0) continue;
        v = pick(nl + np);
        v = v < nl ? v + 1 : -(v - nl + 1);
      }
      if ((kind == OPK_ARG_GLOBAL && ng == 0) || (kind == OPK_ARG_USERFUNC && nf == 0)) continue;
      if (op == OPK_OPC_RET || op == OPK_OPC_STOP || op == OPK_OPC_JUMPEQ) {
        if (!infunc) continue;
      }
      switch (kind) {
        case OPK_ARG_INT: v = pick(7) - 2; break;
        case OPK_ARG_CHAR: v = pick(3); break;
        case OPK_ARG_DOUBLE:
        case OPK_ARG_STRING: v = pick(2); break;
        case OPK_ARG_GLOBAL: v = pick(ng); break;
        case OPK_ARG_INDEXTYPE: v = pick(OPK_NIDXTYPE); break;
        case OPK_ARG_MEMBER: v = pick(4); break;
        case OPK_ARG_SYSFUNC: v = pick(OPK_NSYSFUNC); break;
        case OPK_ARG_USERFUNC: v = pick(nf); break;
      }
      starts[r].push_back((int)u->code.size());
      add(op, 0);
      if (kind == OPK_ARG_ADDRESS) fixups.push_back({(int)u->code.size(), r});
      if (kind) add(v, kind);
    }
  };
  add(OPK_OPC_JUMP, 0);
  add(0, OPK_ARG_ADDRESS);
  for (int f = 0; f < nf; f++) {
    OpkFunc F;
    F.name = "f" + std::to_string(f);
    F.isstatic = pick(2);
    F.codestart = (int)u->code.size();
    F.params.resize(nparams[f]);
    for (int l = 0; l < nlocals[f]; l++) {
      OpkVar v;
      v.op.number = l;
      F.locals.push_back(v);
    }
    if (nlocals[f]) {
      starts[f].push_back((int)u->code.size());
      add(OPK_OPC_PUSH, 0);
      add(nlocals[f], OPK_ARG_INT);
    }
    body(f, pick(14));
    starts[f].push_back((int)u->code.size());
    add(OPK_OPC_LOADINT, 0);
    add(0, OPK_ARG_INT);
    starts[f].push_back((int)u->code.size());
    add(OPK_OPC_RET, 0);
    F.codeend = (int)u->code.size() - 1;
    u->funcs.push_back(F);
  }
  u->code[1].value = (int)u->code.size();
  body(nf, pick(14));
  starts[nf].push_back((int)u->code.size());
  add(OPK_OPC_HLT, 0);
  for (auto &[item, r] : fixups) u->code[item].value = starts[r][pick((int)starts[r].size())];
  u->codecount = (int)u->code.size();
  u->dbls.push_back({0, 0.0});
  u->dbls.push_back({0, 1.5});
  u->strs.push_back({0, ""});
  u->strs.push_back({0, "ab"});
  if (pick(5) == 0) {
    OpkCodeItem &it = u->code[pick(u->codecount)];
    if (pick(2))
      it.kind = pick(13);
    else
      it.value = pick(80) - 10;
  }
  if (pick(10) == 0 && nf > 0) u->funcs[pick(nf)].codeend += pick(5) - 2;
}

// Opcodes, argument kinds, code addresses and function ranges of u are consistent: "" or what
// is wrong.
std::string inconsistency(const OpkUnit &u) {
  std::vector<char> start(u.codecount + 1, 0);
  for (int k = 0; k < u.codecount;) {
    const OpkCodeItem &it = u.code[k];
    if (it.kind != 0 || it.value < 0 || it.value >= OPK_NOPCODE)
      return "opcode at " + std::to_string(k);
    start[k] = 1;
    int kind = opk_opcodes[it.value].argkind;
    if (kind && (k + 1 >= u.codecount || u.code[k + 1].kind != kind))
      return "argument at " + std::to_string(k);
    k += kind ? 2 : 1;
  }
  start[u.codecount] = 1;
  for (int k = 0; k < u.codecount; k++) {
    const OpkCodeItem &it = u.code[k];
    if (it.kind == OPK_ARG_ADDRESS &&
        (it.value < 0 || it.value >= u.codecount || !start[it.value])) {
      return "address at " + std::to_string(k);
    }
    if (it.kind == OPK_ARG_GLOBAL && (it.value < 0 || it.value >= (int)u.globals.size()))
      return "global";
    if (it.kind == OPK_ARG_USERFUNC && (it.value < 0 || it.value >= (int)u.funcs.size()))
      return "function";
  }
  for (const OpkFunc &f : u.funcs) {
    if (f.codestart < 0 || f.codeend >= u.codecount || !start[f.codestart] ||
        !start[f.codeend + 1]) {
      return "range of " + f.name;
    }
  }
  return "";
}

TEST(OptRobust, DamagedCodeNeitherCrashesNorLosesConsistency) {
  std::mt19937 rng(1362484800);
  int consistent = 0;
  for (int run = 0; run < 4000; run++) {
    SCOPED_TRACE(run);
    opk_resetstate();
    opk_g.quiet = 1;
    opk_g.wrnlevel = 4;
    OpkUnit u;
    randomunit(rng, &u);
    OpkUnit before = u;
    opk_optimize(&u);
    ASSERT_LE(u.codecount, (int)u.code.size());
    if (inconsistency(before).empty()) {
      consistent++;
      ASSERT_EQ(inconsistency(u), "") << listing(before, true) << "\n" << listing(u, true);
    }
    opk_accessmask(&u);
    u.accessmask |= 1;
    opk_checkprog(&u);
  }
  opk_resetstate();
  EXPECT_GT(consistent, 1000);
}

}  // namespace
