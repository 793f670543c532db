// Fuzz target of the setup element readers. The input is turned into the token stream of one
// setup element (class 401) in a fresh design database file, then every reader reads its
// element. Input format: byte 0 picks the element name (mod 5); then tokens, each led by a
// byte whose low two bits give the kind: 0 a small int (next byte - 8, so tags and negative
// values), 1 a string (length = next byte, then that many bytes), 2 a float (next 4 bytes as
// big-endian IEEE single), 3 a 32-bit int (next 4 bytes, big-endian).
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "cfb_setup.h"
#include "ddb.h"
#include "fuzz_tmp.h"

namespace {

std::string tempfile() {
  static std::string name;
  if (name.empty()) {
    std::string tmpl = vux_fuzztmp("cfbsetupfuzz.XXXXXX");
    int fd = mkstemp(tmpl.data());
    if (fd >= 0) close(fd);
    name = tmpl;
  }
  return name;
}

uint32_t be32(const uint8_t *p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Writes the tokens of data[1..size) into the element; stops at the first short token.
void writetokens(DdbHandle h, const uint8_t *data, size_t size) {
  size_t i = 1;
  while (i < size) {
    int kind = data[i++] & 3;
    if (kind == 0 && i < size) {
      ddb_writeint(h, int(data[i++]) - 8);
    } else if (kind == 1 && i < size) {
      size_t n = data[i++];
      if (i + n > size) return;
      std::string s(reinterpret_cast<const char *>(data + i), n);
      i += n;
      ddb_writestr(h, s.c_str(), 255);
    } else if (kind == 2 && i + 4 <= size) {
      uint32_t bits = be32(data + i);
      float f;
      std::memcpy(&f, &bits, sizeof f);
      i += 4;
      ddb_writedbl(h, f);
    } else if (kind == 3 && i + 4 <= size) {
      ddb_writeint(h, int32_t(be32(data + i)));
      i += 4;
    } else {
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  static const char *const names[] = {CFB_ELEM_LAY, CFB_ELEM_DGR, CFB_ELEM_PACK, CFB_ELEM_FRM,
                                      CFB_ELEM_WIN};
  std::string file = tempfile();
  unlink(file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return 0;
  if (ddb_elemcreate(h, DDB_CLASS_SETUP, names[data[0] % 5], 1) == 0) {
    writetokens(h, data, size);
    ddb_elemclose(h);
  }
  ddb_close(h);
  CfbLaySetup lay;
  CfbDgrSetup dgr;
  CfbPackSetup pack;
  CfbFrmSetup frm;
  CfbWinSetup win;
  cfb_laydefaults(&lay);
  cfb_dgrdefaults(&dgr);
  cfb_packdefaults(&pack);
  cfb_frmdefaults(&frm);
  cfb_windefaults(&win);
  cfb_loadlay(file.c_str(), &lay);
  cfb_loaddgr(file.c_str(), &dgr);
  cfb_loadpack(file.c_str(), &pack);
  cfb_loadfrm(file.c_str(), &frm);
  cfb_loadwin(file.c_str(), &win);
  return 0;
}
