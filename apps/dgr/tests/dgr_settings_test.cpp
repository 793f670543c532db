// dgr's parameter table against the class parameter sets of the dgr.dat the build installs: every
// set holds the editor's start values, and reading one keeps the library name of the setup.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "dgr_basefx.h"
#include "ldm_layer.h"
#include "sed_libcfg.h"
#include "sed_settings.h"
#include "sed_setup.h"
#include "sed_types.h"
#include "tst_files.h"
#include "tst_run.h"

using namespace dgrbase;

namespace {

class Settings : public BaseTest {};

// The value behind a table entry as text; reals to six significant digits (the design
// database stores them in single precision).
std::string value(const LdmParamDesc &d) {
  char buf[32];
  switch (d.type) {
    case LDM_PAR_INT: return std::to_string(*static_cast<int *>(d.dest));
    case LDM_PAR_DOUBLE:
      std::snprintf(buf, sizeof buf, "%.6g", *static_cast<double *>(d.dest));
      return buf;
    default: return static_cast<char *>(d.dest);
  }
}
void scramble(const LdmParamDesc &d) {
  switch (d.type) {
    case LDM_PAR_INT: *static_cast<int *>(d.dest) = 77; break;
    case LDM_PAR_DOUBLE: *static_cast<double *>(d.dest) = 7.5; break;
    default: std::strcpy(static_cast<char *>(d.dest), "scrambled"); break;
  }
}

TEST_F(Settings, DataFileSetsHoldTheStartValues) {
  sed_libconfig();
  // The data file the build installs beside dgr.
  std::string dat = tst_programpath("dgr");
  dat = dat.substr(0, dat.rfind('/') + 1) + "dgr.dat";
  ASSERT_FALSE(tst_readfile(dat).empty()) << dat;
  const LdmParamDesc *t = sed_paramtable();
  std::vector<std::string> start;
  for (const LdmParamDesc *d = t; d->type != LDM_PAR_END; ++d) start.push_back(value(*d));
  for (int cls : {SED_CLASS_PLAN, SED_CLASS_SYMBOL, SED_CLASS_MARKER, SED_CLASS_LABEL}) {
    SCOPED_TRACE(cls);
    for (const LdmParamDesc *d = t; d->type != LDM_PAR_END; ++d) scramble(*d);
    ASSERT_EQ(sed_readclassparams(dat.c_str(), cls, "", t), 0) << "error " << ddb_error.code;
    size_t i = 0;
    for (const LdmParamDesc *d = t; d->type != LDM_PAR_END; ++d, ++i) {
      if (d->id == 4200)
        EXPECT_EQ(value(*d), "scrambled") << "the library name is no part of the sets";
      else
        EXPECT_EQ(value(*d), start[i]) << "id " << d->id;
    }
  }
  sed_streset();
}

// Ids are unique, and every entry points at a value of its own.
TEST_F(Settings, TableIdsAndDestinationsAreDistinct) {
  std::vector<int> ids;
  std::vector<void *> dests;
  for (const LdmParamDesc *d = sed_paramtable(); d->type != LDM_PAR_END; ++d) {
    for (int id : ids) EXPECT_NE(id, d->id);
    for (void *p : dests) EXPECT_NE(p, d->dest) << d->id;
    ids.push_back(d->id);
    dests.push_back(d->dest);
  }
  EXPECT_FALSE(ids.empty());
}

}  // namespace
