// Info tip: private interface of the core's source files.
#pragma once

// Private to vux_infotip: built only in its folder (VUX_OWN_vux_infotip, cmake/vux.cmake).
#ifndef VUX_OWN_vux_infotip
#error "tip_int.h is private to vux_infotip: include its public header"
#endif

#include <cstdio>
#include <mutex>
#include <string>

#include "ddb.h"

// Slots of the message table (set "vuximsg"), in the order of tip_msgs.
enum TipMsg {
  TIP_IHEADER,
  TIP_LONGFNAME,
  TIP_BACKANNO,
  TIP_DGRSREP,
  TIP_DGRREP,
  TIP_SYMREP,
  TIP_LABREP,
  TIP_MARKREP,
  TIP_DGRNONE,
  TIP_LAYSREP,
  TIP_LAYREP,
  TIP_LPRTREP,
  TIP_LSTKREP,
  TIP_LPADREP,
  TIP_LAYNONE,
  TIP_PACKRUN,
  TIP_LDEFREP,
  TIP_NCELEM,
  TIP_NELEM,
  TIP_OUTOFMEM,
  TIP_FERRCREA,
  TIP_FERRRW,
  TIP_FERRTMF,
  TIP_FERRTYPE,
  TIP_FERRSTRUC,
  TIP_BADNAME,
  TIP_FERRWDATA,
  TIP_FERRNAFMT,
  TIP_FERRLIMIT,
  TIP_FERRICFMT,
  TIP_FERRNOKEY,
  TIP_FERREXKEY,
  TIP_FERRNFILE,
  TIP_FERRRACC,
  TIP_FERRWACC,
  TIP_FERROTHER,
  TIP_FERRNOFILE,  // the file does not exist (error 130 of a missing file, not an empty one)
  TIP_MSGCOUNT
};

// The message table: slots with the built-in texts, replaced from the message set.
struct TipMessages {
  char text[TIP_MSGCOUNT][64];
  const char *key[TIP_MSGCOUNT];
};
extern TipMessages tip_msgs;
inline const char *tip_msg(int id) { return tip_msgs.text[id]; }

// The one lock of the design database work and the message table.
std::mutex &tip_lock();

// The tip under construction: appends are cut at TIP_TEXTMAX bytes.
class TipText {
 public:
  void append(const std::string &s);
  // Appends the text of msg as it is.
  void line(int msg) { append(tip_msg(msg)); }
  // Formats msg (a printf format of the message table) with the arguments and appends it.
  template <typename... A>
  void format(int msg, A... args) {
    append(tip_format(tip_msg(msg), args...));
  }
  const std::string &str() const { return text_; }

  template <typename... A>
  static std::string tip_format(const char *fmt, A... args);

 private:
  std::string text_;
};

template <typename... A>
std::string TipText::tip_format(const char *fmt, A... args) {
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, fmt, args...);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), fmt, args...);
  big.resize(static_cast<size_t>(n));
  return big;
}

// tip_countclass: counts the elements of cls in the open file h (with logonly only those named
// "..._log") and sets newest to the newest one's text (empty when the count is 0). A failure to
// read a date, a comment or to step through the class gives 0 (and is kept for
// tip_takereaderror).
int tip_countclass(DdbHandle h, int cls, bool logonly, std::string *newest);
// tip_takereaderror: the database error code of the first failure a count met since the last
// call (0 when none), which it clears.
int tip_takereaderror();
