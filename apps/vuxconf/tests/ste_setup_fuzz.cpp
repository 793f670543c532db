// Fuzz target of the setup editor's reading: the input is a whole setup file (cfgbake.dat). The
// editor's defaults are set, the four elements it shows are read, the values fill a hidden dialog
// and are read back from it, and the SETUP text is formed. Any input must end without a crash, a
// hang or a leak; whatever was read, the values read back from the dialog form a text.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "ddb.h"
#include "ddb_hooks.h"
#include "plq_window.h"
#include "plt_posix.h"
#include "ste.h"

// Leak checking exists only in sanitizer builds.
#if defined(__SANITIZE_ADDRESS__)
#define STE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STE_ASAN 1
#endif
#endif
#ifdef STE_ASAN
#include <sanitizer/lsan_interface.h>
#define STE_LSAN_OFF() __lsan_disable()
#define STE_LSAN_ON() __lsan_enable()
#else
#define STE_LSAN_OFF()
#define STE_LSAN_ON()
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The window system's start and the dialog are made once; what the font libraries keep for
  // the life of the process is not a leak of the reader.
  static bool started = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static char arg0[] = "ste_setup_fuzz";
    static char *argv[] = {arg0, nullptr};
    int argc = 1;
    STE_LSAN_OFF();
    bool ok = plq_init(&argc, argv) == 0;
    STE_LSAN_ON();
    return ok;
  }();
  if (!started) return 0;
  ddb_setsync(0);  // the disk is not under test
  std::string path;
  int fd = plt_tmpcreate("stefuzz", &path);
  if (fd < 0) return 0;
  bool ok = write(fd, data, size) == static_cast<ssize_t>(size);
  close(fd);
  if (ok) {
    ste_reset();
    ste_defaults();
    if (ste_readdgr(path.c_str()) == 0 && ste_readlay(path.c_str()) == 0 &&
        ste_readfrm(path.c_str()) == 0)
      ste_readwin(path.c_str());
    // One hidden dialog serves every input (building its controls is the slow part).
    static int dlg = [] {
      STE_LSAN_OFF();
      int d = ste_builddialog();
      if (d > 0) ste_filldialog();  // the font caches fill on first use
      STE_LSAN_ON();
      return d;
    }();
    if (dlg > 0) {
      ste_dlg.dlg = dlg;
      ste_filldialog();
      ste_readdialog();
      ste_refresh();
      if (ste_setuptext().empty()) abort();
    }
  }
  ddb_reset();
  unlink(path.c_str());
  return 0;
}
