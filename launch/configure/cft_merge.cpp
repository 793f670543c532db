// Configuration tool: the merge of new User Language programs into the program database.
#include "cft.h"
#include "ddb_merge.h"
#include "utl_path.h"
#include "utl_start.h"

// Merges one program database into another, both looked up once the program directory is set from
// the first argument, and turns the outcome into exit code 0 or 255.
int cft_merge(const char *newfile, const char *libfile) {
  ddb_error.code = 0;
  return ddb_mergenew(newfile, libfile, DDB_MERGE_CREATE);
}

int cft_run(int argc, char **argv) {
  // Any other argument count ends quietly with 0.
  if (argc != 2 && argc != 3) return 0;
  utl_setprogdir(argv[1]);
  char newfile[UTL_CONFFILELEN + 1], libfile[UTL_CONFFILELEN + 1];
  if (utl_finddatafile(newfile, UTL_CONFFILELEN, UTL_DATA_OPKNEW) < 0 ||
      utl_finddatafile(libfile, UTL_CONFFILELEN, UTL_DATA_OPKLIB) < 0)
    return 255;
  return cft_merge(newfile, libfile) < 0 ? 255 : 0;
}

void cft_main(int argc, char **argv) { utl_exit(cft_run(argc, argv)); }
