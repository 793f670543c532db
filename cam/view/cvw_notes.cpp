// What a read assumed or left out of a file (cvw_notes.h).
#include "cvw_notes.h"

#include <cstdio>
#include <cstring>

#include "cvw_host.h"
#include "cvw_model.h"
#include "cvw_settings.h"

namespace {

// The form and, for an assumed one, what it was taken for, by bit (0 left out).
struct Form {
  int note;
  CvwMsg form, assumed;
  bool isassumed;
};
const Form kForms[] = {
    {CVW_NOTE_FSZERO, CVW_MSG_FSZERO, CVW_MSG_LEADZEROS, true},
    {CVW_NOTE_DRLUNIT, CVW_MSG_DRLNOUNIT, CVW_MSG_COUNT, true},
    {CVW_NOTE_STEPREPEAT, CVW_MSG_STEPREPEAT, CVW_MSG_COUNT, false},
    {CVW_NOTE_IMAGENEG, CVW_MSG_IMAGENEG, CVW_MSG_COUNT, false},
    {CVW_NOTE_CLEARPOL, CVW_MSG_CLEARPOL, CVW_MSG_COUNT, false},
    {CVW_NOTE_APTHOLE, CVW_MSG_APTHOLE, CVW_MSG_COUNT, false},
    {CVW_NOTE_MACROPRIM, CVW_MSG_MACROPRIM, CVW_MSG_COUNT, false},
};

// The drill unit in force as the user knows formats: "2.3 Zoll", "3.3 mm" (integer digits those
// the filled digits leave, else the usual 2 of an inch and 3 of a millimetre), or a free length.
void drillunit(char *out, size_t size) {
  const CvwDecUnit u = cvw_decunit(cvw_set.drlplotunit);
  if (u.decimals < 0) {
    std::snprintf(out, size, cvw_msg(CVW_MSG_UNITFREE), CVW_TOMM / cvw_set.drlplotunit);
    return;
  }
  int whole = cvw_set.drldigits - u.decimals;
  if (cvw_set.drldigits == 0 || whole < 1) whole = u.metric ? 3 : 2;
  std::snprintf(out, size, cvw_msg(u.metric ? CVW_MSG_UNITMM : CVW_MSG_UNITINCH), whole,
                u.decimals);
}

}  // namespace

std::vector<std::string> cvw_notelines(int notes, const char *file, const char *unitnote) {
  std::vector<std::string> lines;
  char line[256];
  for (const Form &f : kForms) {
    if (!(notes & f.note)) continue;
    if (f.isassumed)
      std::snprintf(line, sizeof line, cvw_msg(CVW_MSG_NOTEASSUMED), file, cvw_msg(f.form),
                    f.assumed == CVW_MSG_COUNT ? unitnote : cvw_msg(f.assumed));
    else
      std::snprintf(line, sizeof line, cvw_msg(CVW_MSG_NOTELEFTOUT), file, cvw_msg(f.form));
    lines.push_back(line);
  }
  return lines;
}

void cvw_notesend(int kind, int notes, const char *name) {
  char unit[32] = "";
  if (notes & CVW_NOTE_DRLUNIT) drillunit(unit, sizeof unit);
  CvwArray<CvwDataset *> &ds = cvw_model.datasets;
  if (ds.count && ds[ds.count - 1]->kind == kind) {
    CvwDataset &d = *ds[ds.count - 1];
    d.notes = notes;
    std::memcpy(d.unitnote, unit, sizeof unit);
  }
  for (const std::string &l : cvw_notelines(notes, name, unit)) cvw_note(l.c_str());
}

std::string cvw_notereport() {
  std::string out;
  const CvwArray<CvwDataset *> &ds = cvw_model.datasets;
  for (int k = 0; k < ds.count; k++)
    for (const std::string &l : cvw_notelines(ds[k]->notes, ds[k]->filename, ds[k]->unitnote))
      out += l + "\n";
  return out;
}
