// dupel, the database element copy: copies design database elements between files and repairs
// files left modified (command line: dpl_main.cpp).
#pragma once

// dpl_main: the run of "DUPEL srcfile dstfile mode class [pattern [-xmode]]" (argv[0] is the
// program); ends the process with the exit code (0, or -1 seen by the shell as 255). Every line
// goes to standard output and the run log "vux.log" of the current directory.
[[noreturn]] void dpl_main(int argc, char **argv);
