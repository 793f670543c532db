// Placeholder bodies of the design database layer until the modules land.
#include "ddb.h"


// Gives every design database call a fixed answer without touching a file or keeping state:
// arguments are ignored and nothing is written through the pointers passed in. Calls with an int
// or handle result return -1, the two name lookups return null, and the two unsigned results are
// 0.
void ddb_reset() {}
DdbHandle ddb_open(const char *, int) { return -1; }
int ddb_close(DdbHandle) { return -1; }
void ddb_closeall() {}
const char * ddb_filename(DdbHandle) { return nullptr; }
const char * ddb_elemname(DdbHandle) { return nullptr; }
int ddb_elemstate(DdbHandle) { return -1; }
// The result is unsigned and constant, so two calls compare equal whatever was opened or closed
// between them.
unsigned ddb_opengeneration() { return 0; }
int ddb_elemcreate(DdbHandle, int, const char *, int) { return -1; }
int ddb_elemopen(DdbHandle, int, const char *) { return -1; }
int ddb_elemfirst(DdbHandle, int) { return -1; }
int ddb_elemnext(DdbHandle) { return -1; }
int ddb_elemseek(DdbHandle, int, int, const char *) { return -1; }
int ddb_elemclose(DdbHandle) { return -1; }
int ddb_elemdelete(DdbHandle, int, const char *) { return -1; }
int ddb_refcount(DdbHandle) { return -1; }
int ddb_elemclass(DdbHandle) { return -1; }
int ddb_eleminfo(DdbHandle, char *) { return -1; }
int ddb_elemsize(DdbHandle) { return -1; }
int ddb_getref(DdbHandle, int, int *, char *) { return -1; }
// -1 counts as true in a bare condition; compare with 0 before relying on the fields of
// ddb_elemdate, which stay unset.
int ddb_elemhasdate(DdbHandle) { return -1; }
int ddb_elemdate(DdbHandle, int *, int *, int *, int *, int *, int *) { return -1; }
int ddb_setrefval(DdbHandle, int) { return -1; }
int ddb_readbuffered(DdbHandle, int) { return -1; }
int ddb_elemformat(DdbHandle) { return -1; }
int ddb_filedelete(const char *) { return -1; }
int ddb_free(void *) { return -1; }
int ddb_tmpname(char **) { return -1; }
int ddb_writeint(DdbHandle, int32_t) { return -1; }
int ddb_writelong(DdbHandle, int32_t) { return -1; }
int ddb_writedbl(DdbHandle, double) { return -1; }
int ddb_writestr(DdbHandle, const char *, int) { return -1; }
int ddb_writeref(DdbHandle, int, const char *) { return -1; }
int ddb_writerefidx(DdbHandle, int) { return -1; }
int ddb_addref(DdbHandle, int, const char *) { return -1; }
int ddb_blockbegin(DdbHandle) { return -1; }
int ddb_blockend(DdbHandle) { return -1; }
// The target keeps its old value, so check the result before using the variable.
int ddb_readint(DdbHandle, int *) { return -1; }
int ddb_readlong(DdbHandle, int32_t *) { return -1; }
int ddb_readdbl(DdbHandle, double *) { return -1; }
int ddb_readstr(DdbHandle, char *, int) { return -1; }
int ddb_readref(DdbHandle, int *, char *) { return -1; }
int ddb_readrefentry(DdbHandle, int *, const char **, int *) { return -1; }
int ddb_peektype(DdbHandle) { return -1; }
int ddb_skipblock(DdbHandle) { return -1; }
int ddb_depth(DdbHandle) { return -1; }
int ddb_sumbegin(DdbHandle) { return -1; }
int ddb_sumend(DdbHandle, uint32_t *) { return -1; }
// ddb_sumstep(5, 1) gives 0, and unlike ddb_sumend no result here can signal failure.
uint32_t ddb_sumstep(uint32_t, int) { return 0; }
