// Path expansion and data-file lookup.
//
// Every file name that a program opens, creates, deletes, lists or starts passes once through
// utl_expandpath. The data files a program reads at start are found by utl_findconfig: each has a
// default file name and an environment variable of its own (UTL_DATA_* below), and the answer is
// cached for the life of the process.
//
// Linux conventions:
//   - "/" separates; the expansion turns "\" into "/" unless the text is a command line.
//   - per-user folder: ${XDG_DATA_HOME:-$HOME/.local/share}/VUX;
//     common folder: first directory of ${XDG_DATA_DIRS:-/usr/local/share:/usr/share}, then /VUX.
//   - the registry's default-user environment has no counterpart ($NAME that is not set stays);
//     "$extappl:EXT:" expands to the desktop opener "xdg-open ".
//   - program directory: set by main from argument 2 (utl_setprogdir); until then the directory
//     of the running executable. It always ends with "/".
//
// Process-wide state (one thread, not reentrant): program directory, project context (pointers
// to the caller's texts), alternative configuration directory (VUX_ALTCONF), per-user folder flag,
// expansion result, file-type command buffer and the lookup cache. utl_pathreset clears it all.
#pragma once

inline constexpr int UTL_CONFFILELEN = 200, UTL_CONFENVLEN = 40;

// One cache entry of the data-file lookup.
struct UtlConfigEntry {
  char file[UTL_CONFFILELEN + 1];  // default file name as the caller gave it
  char env[UTL_CONFENVLEN + 1];    // name of the file's environment variable
  char path[UTL_CONFFILELEN + 1];  // resolved path returned for this pair
};

// A data file of the suite: default file name, its variable and the kind of utl_findconfig.
struct UtlDataFile {
  const char *file;
  const char *env;
  int kind;
};

// The data files located by the programs of the suite.
inline constexpr UtlDataFile UTL_DATA_CFGBAKE{"cfgbake.dat", "VUX_CFGBAKE", 1};  // setup file
inline constexpr UtlDataFile UTL_DATA_LANG{"language.vdb", "VUX_LANG", 1};       // message sets
inline constexpr UtlDataFile UTL_DATA_OPKLIB{"opkprog.vdb", "VUX_OPKLIB", 1};    // UL programs
inline constexpr UtlDataFile UTL_DATA_OPKNEW{"opknew.vdb", "VUX_OPKNEW", 0};     // new programs
inline constexpr UtlDataFile UTL_DATA_RULELIB{"vrules.vdb", "VUX_RULELIB", 1};   // rule library
inline constexpr UtlDataFile UTL_DATA_LYTLIB{"lyt.dat", "VUX_LYTLIB", 1};        // layout params
inline constexpr UtlDataFile UTL_DATA_TRKLIB{"trkparam.dat", "VUX_TRKLIB", 1};   // router params
inline constexpr UtlDataFile UTL_DATA_FONTLIB{"lyt.fnt", "VUX_FONTLIB", 1};      // vector font
inline constexpr UtlDataFile UTL_DATA_DGRLIB{"dgr.dat", "VUX_DGRLIB", 1};        // schematic params
inline constexpr UtlDataFile UTL_DATA_CAMLIB{"cam.dat", "VUX_CAMLIB", 1};        // CAM params
inline constexpr UtlDataFile UTL_DATA_DCOLLIB{"vux.col", "VUX_DCOLLIB", 1};      // display colours
inline constexpr UtlDataFile UTL_DATA_PCOLLIB{"vuxp.col", "VUX_PCOLLIB", 1};     // pen colours
inline constexpr UtlDataFile UTL_DATA_WINLIB{"vuxwin.dat", "VUX_WINLIB", 2};     // window places
// Group clipboard file: the file name is the host name followed by "clipb.dat".
inline constexpr UtlDataFile UTL_DATA_CLIPB{"clipb.dat", "VUX_CLIPB", 2};

// Element lookup order read by the design database layer's element file choice: 1 library file
// before project file. 0 at start; utl_setproject sets it to 1.
extern int utl_prefaltconf;

// utl_setprogdir: sets the program directory (at most 200 bytes): every "\" becomes "/", and a run
// of trailing separators becomes exactly one "/" (an argument 2 of the form "/opt/vux/\" gives
// "/opt/vux/"). An empty or null dir restores the executable's directory.
void utl_setprogdir(const char *dir);
// utl_progdir: the program directory, ending with "/".
const char *utl_progdir();

// utl_expandpath: expands ~, %VAR%, $projectfile/$projectbase/$projectdir/$projectplan,
// $extappl:EXT: and $NAME (longest leading part that is a set variable, as written or upper case)
// and turns "\" into "/" unless a blank outside quotes made the text a command line. Returns the
// expansion result (valid until the next expansion), or path itself when path is empty or the
// expansion fails (memory short, a $ name of 199 bytes or more).
const char *utl_expandpath(const char *path);

// utl_setproject: stores pointers to the caller's current design file name and element name (read
// at each expansion, so later changes count; either may be null), reads VUX_ALTCONF (at most 200
// bytes, empty when unset) and sets utl_prefaltconf to 1.
void utl_setproject(const char *file, const char *element);

// utl_extappl: the open command for files with extension ext (with its dot): "xdg-open " (the
// command up to its first argument placeholder); null for an empty or missing extension.
const char *utl_extappl(const char *ext);

// utl_findconfig: writes the path of a data file into out (size + 1 bytes, at most size bytes,
// always terminated): a cached answer for the same file and env; else the value of env when set;
// else VUX_PROGDIR + "/" + file when that is set and not empty; else the first of per-user folder,
// common folder and progdir (+ file, directly appended) that can be opened for reading; else by
// kind: 0 progdir; 1 common when that folder exists, else progdir; 2 per-user when that folder
// exists (utl_mkuserdir creates it), else common when it exists, else progdir. Returns 0, or -1
// when the cache cannot grow (the path is written all the same).
int utl_findconfig(char *out, const char *progdir, const char *file, const char *env, int size,
                   int kind);
// utl_finddatafile: utl_findconfig of one of the UTL_DATA_* files under utl_progdir().
int utl_finddatafile(char *out, int size, const UtlDataFile &df);

// utl_datadir: the program data directory into out (201 bytes), without trailing separator:
// VUX_PROGDIR when set and not empty; else kind 0 the common folder when it exists, kind 1 the
// per-user folder (after utl_mkuserdir) when it exists; else the program directory.
void utl_datadir(char *out, int kind);
// utl_altconfdir: the alternative configuration directory (empty when VUX_ALTCONF was not set at
// utl_setproject).
const char *utl_altconfdir();
// utl_setaltconfdir: replaces it (at most 200 bytes; null or empty: none).
void utl_setaltconfdir(const char *dir);
// utl_envpath: out (size + 1 bytes) = the value of var when set, else progdir + file; at most size
// bytes, every "\" turned into "/". Returns out.
char *utl_envpath(char *out, const char *progdir, const char *file, const char *var, int size);
// utl_altconfpath: out (size + 1 bytes) = alternative configuration directory + "/" (unless it
// already ends in one) + file, at most size bytes, "\" turned into "/"; empty when the directory
// is not set. Returns out.
char *utl_altconfpath(char *out, const char *file, int size);
// utl_mkuserdir: on its first call in the process creates the per-user folder (mode 0700, parents
// as needed); later calls do nothing.
void utl_mkuserdir();

// utl_userfolder, utl_commonfolder: the per-user and common "VUX" folders (no trailing "/"); empty
// when they cannot be formed (HOME and XDG_DATA_HOME unset, or longer than 200 bytes).
const char *utl_userfolder();
const char *utl_commonfolder();

// utl_pathreset: clears the process-wide state of this module (cache, project context, alternative
// configuration directory, per-user folder flag, program directory, prefaltconf). For tests.
void utl_pathreset();
