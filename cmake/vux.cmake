# Helper functions shared by every folder's CMakeLists.txt.

# vux_library(NAME [SOURCES...] [GLOB] [SUBDIRS dirs...] [LIBS libs...])
# One static library per subsystem folder. With GLOB the sources are the folder's *.cpp and
# *.c files (tests/ excluded), picked up again whenever a file is added. A folder whose sources
# are split by concern names its subfolders with SUBDIRS: their sources are globbed too, and each
# is an include directory of the library, so that headers are included by their bare names.
function(vux_library name)
  cmake_parse_arguments(A "GLOB" "" "SOURCES;LIBS;SUBDIRS" ${ARGN})
  set(srcs ${A_SOURCES})
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(sub IN LISTS A_SUBDIRS)
    list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
  endforeach()
  if(A_GLOB)
    foreach(dir IN LISTS dirs)
      file(GLOB globbed CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
      list(APPEND srcs ${globbed})
    endforeach()
  endif()
  if(NOT srcs)
    # A library whose modules are not written yet still exists, so that its users configure.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${empty} "// no modules yet\n")
    list(APPEND srcs ${empty})
  endif()
  add_library(${name} STATIC ${srcs})
  set_property(GLOBAL APPEND PROPERTY vux_libraries ${name})
  set_property(GLOBAL PROPERTY vux_libdir_${name} ${CMAKE_CURRENT_SOURCE_DIR})
  target_include_directories(${name} PUBLIC ${dirs} ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

# vux_program(NAME SOURCES... LIBS libs...)
# A program of the suite; lands in build/bin/NAME.
function(vux_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(VUX_LIBFUZZER)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
endfunction()

# _vux_groupname(OUT SUFFIX): the name of the folder's grouped program, its path below the source
# folder with "_" for "/" and then _SUFFIX ("layout/editor", tests -> layout_editor_tests).
function(_vux_groupname out suffix)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" rel "${rel}")
  set(${out} ${rel}_${suffix} PARENT_SCOPE)
endfunction()

# _vux_linkas(TARGET DIR NAME...): after each link of TARGET, DIR/NAME is a symbolic link to the
# program (in the same folder or, given as a relative path, reached from DIR).
function(_vux_linkas target dir to)
  set(cmds)
  foreach(name IN LISTS ARGN)
    list(APPEND cmds COMMAND ${CMAKE_COMMAND} -E rm -f ${dir}/${name}
         COMMAND ${CMAKE_COMMAND} -E create_symlink ${to} ${dir}/${name})
  endforeach()
  if(cmds)
    add_custom_command(TARGET ${target} POST_BUILD ${cmds} VERBATIM)
  endif()
endfunction()

# The user configuration folder of every test (part of each test's ENVIRONMENT): the window
# library's file dialog keeps its state there (QtProject.conf), so a test's goes into the build
# tree, never into the home folder of whoever runs the tests.
set(VUX_TESTCONFIG "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/tests/xdg-config")

# vux_tests(LIBS libs... [ENV k=v...] [INCLUDES dirs...])
# Every tests/<label>_<what>_test.cpp of the folder is a CTest test <label>_<what>_test under the
# label <label> (base, ddb, sql, vis, ...) that runs that file's cases. INCLUDES are further
# include directories of the tests (shared test headers of other folders). Tests find the
# programs in VUX_BIN_DIR and their fixtures below VUX_SOURCE_DIR.
# Each file is compiled as an object library named after it (<stem>): the folder's CMakeLists.txt
# gives it include directories, definitions, compile options, libraries and dependencies as to a
# program. At the end of the folder the files are linked together into one program per folder,
# build/tests/<folder>_tests (cmake/test_main.cpp), and build/tests/<stem> is a link to it that
# runs only the cases of <stem>.cpp: each file's cases keep a process of their own, and
# `build/tests/<stem> --gtest_filter=...` works as for a program of its own. Build the folder's
# program with `--target <folder>_tests`. A file stays a program of its own, build/tests/<stem>
# (target <stem>_program), when it has a main of its own, registers a global test environment
# (it would set up for the other files' cases too), was given link options (target_link_options
# on <stem>: --wrap of an allocator, say) or has the property VUX_TEST_APART set.
# A test that runs another file's program names it by path: ${CMAKE_BINARY_DIR}/tests/<stem>.
function(vux_tests)
  cmake_parse_arguments(A "" "" "LIBS;ENV;INCLUDES" ${ARGN})
  if(VUX_LIBFUZZER)
    return()
  endif()
  if(NOT TARGET vux_testmain)
    # A static library: a file with a main of its own keeps it.
    add_library(vux_testmain STATIC ${CMAKE_SOURCE_DIR}/cmake/test_main.cpp)
    target_link_libraries(vux_testmain PUBLIC GTest::gtest)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(stem ${src} NAME_WE)
    string(REGEX MATCH "^[a-z0-9]+" label ${stem})
    add_library(${stem} OBJECT ${src})
    target_link_libraries(${stem} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock)
    target_include_directories(${stem} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests ${A_INCLUDES})
    if(VUX_SANITIZE)
      # The test's own object is compiled without optimisation: test sources are large macro
      # expansions that take twice as long to optimise, while the time of a run is spent in the
      # libraries, which keep the build type's optimisation.
      target_compile_options(${stem} PRIVATE -O0)
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
      # The same for g++, whose full debug information makes most of a test's compile: optimised
      # a little (the cases run fast), with line tables for backtraces; the libraries keep the
      # build type's optimisation and debug information.
      target_compile_options(${stem} PRIVATE -O1 -g1)
    endif()
    if(VUX_FUZZ_INLINE)
      # No fuzz program links a test: its own code needs no coverage instrumentation (a third of
      # its object, and a call at every comparison it makes).
      target_compile_options(${stem} PRIVATE -fno-sanitize=fuzzer-no-link)
    endif()
    file(STRINGS ${src} apart REGEX "^int main\\(|AddGlobalTestEnvironment\\(")
    if(apart)
      set_target_properties(${stem} PROPERTIES VUX_TEST_APART ON)
    endif()
    set_property(DIRECTORY APPEND PROPERTY VUX_TESTS ${stem})
    add_test(NAME ${stem} COMMAND ${CMAKE_BINARY_DIR}/tests/${stem})
    set_tests_properties(${stem} PROPERTIES LABELS ${label} TIMEOUT 600
      ENVIRONMENT "VUX_BIN_DIR=${CMAKE_BINARY_DIR}/bin;VUX_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_QPA_PLATFORM=offscreen;${VUX_TESTCONFIG};${A_ENV}")
  endforeach()
  if(tests)
    cmake_language(DEFER CALL _vux_tests_finish)
  endif()
endfunction()

# _vux_tests_finish(): the programs of the folder's test files (vux_tests), at the end of the
# folder, once its CMakeLists.txt has set up every file's target.
function(_vux_tests_finish)
  _vux_groupname(group tests)
  if(TARGET ${group})
    message(FATAL_ERROR "${group}: the name of the folder's test program is taken")
  endif()
  get_property(stems DIRECTORY PROPERTY VUX_TESTS)
  set(grouped)
  foreach(stem IN LISTS stems)
    get_target_property(apart ${stem} VUX_TEST_APART)
    # The file's own link options: those beyond the folder's (add_link_options).
    get_target_property(lopts ${stem} LINK_OPTIONS)
    get_target_property(iopts ${stem} INTERFACE_LINK_OPTIONS)
    get_directory_property(dopts LINK_OPTIONS)
    if(lopts)
      list(REMOVE_ITEM lopts ${dopts})
    endif()
    if(NOT apart AND NOT lopts AND NOT iopts)
      list(APPEND grouped ${stem})
      continue()
    endif()
    add_executable(${stem}_program)
    target_link_libraries(${stem}_program PRIVATE ${stem} vux_testmain)
    if(lopts)
      target_link_options(${stem}_program PRIVATE ${lopts})
    endif()
    set_target_properties(${stem}_program PROPERTIES OUTPUT_NAME ${stem}
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # The linker writes through a link left by an earlier build of the grouped program.
    add_custom_command(TARGET ${stem}_program PRE_LINK
      COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_BINARY_DIR}/tests/${stem} VERBATIM)
  endforeach()
  if(grouped)
    add_executable(${group})
    target_link_libraries(${group} PRIVATE ${grouped} vux_testmain)
    set_target_properties(${group} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    _vux_linkas(${group} ${CMAKE_BINARY_DIR}/tests ${group} ${grouped})
  endif()
endfunction()

# vux_fuzz(NAME SOURCE src LIBS libs... LABEL label [CORPUS dir])
# A fuzz target defines LLVMFuzzerTestOneInput; its corpus is tests/corpus/NAME of the folder,
# with every past finding in it. The source is compiled as an object library NAME (its entry
# renamed vuxfz_one_NAME) and linked with the folder's other targets into one program,
# <folder>_fuzzers (cmake/fuzz_main.cpp), that the name it is run under dispatches:
#   - build/tests/NAME, the replay test (label of the folder and `fuzz`): the corpus plus a fixed
#     number of deterministic mutations of each input;
#   - build/fuzz/NAME_lf, libFuzzer on the target (the sanitizer build, and VUX_LIBFUZZER, which
#     builds only the libraries and the fuzz programs): scripts/fuzz.sh, the list of targets
#     and their corpora in build/fuzz_targets.txt.
# A fuzz target states its invariants with assert: they are checked in every build type (the
# replay test of the default build included), not only in the sanitizer build. Every process of
# the program runs with its own temporary folder, removed at a normal end: a target makes its
# files in it through vux_fuzztmp (cmake/fuzz_tmp.h), never below "/tmp" itself.
function(vux_fuzz name)
  cmake_parse_arguments(A "" "SOURCE;LABEL;CORPUS" "LIBS" ${ARGN})
  if(NOT A_CORPUS)
    set(A_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/tests/corpus/${name})
  endif()
  if(NOT TARGET vux_fuzzmain)
    add_library(vux_fuzzmain STATIC ${CMAKE_SOURCE_DIR}/cmake/fuzz_main.cpp)
    target_include_directories(vux_fuzzmain PUBLIC ${CMAKE_SOURCE_DIR}/cmake)
    target_link_libraries(vux_fuzzmain PRIVATE vux_platform)
  endif()
  add_library(${name} OBJECT ${A_SOURCE})
  target_compile_definitions(${name} PRIVATE LLVMFuzzerTestOneInput=vuxfz_one_${name})
  target_compile_options(${name} PRIVATE -UNDEBUG)
  # Its temporary files through fuzz_tmp.h (vux_fuzztmp, in the fuzz program's private folder).
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake)
  target_link_libraries(${name} PRIVATE ${A_LIBS} vux_platform)
  get_property(names DIRECTORY PROPERTY VUX_FUZZERS)
  if(NOT names)
    cmake_language(DEFER CALL _vux_fuzz_finish)
  endif()
  set_property(DIRECTORY APPEND PROPERTY VUX_FUZZERS ${name})
  if(VUX_LIBFUZZER OR VUX_FUZZ_INLINE)
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz_targets.txt "${name} ${A_CORPUS}\n")
  endif()
  if(NOT VUX_LIBFUZZER)
    add_test(NAME ${name} COMMAND ${CMAKE_BINARY_DIR}/tests/${name} ${A_CORPUS})
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABEL};fuzz" TIMEOUT 600
      ENVIRONMENT "VUX_BIN_DIR=${CMAKE_BINARY_DIR}/bin;VUX_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_QPA_PLATFORM=offscreen;${VUX_TESTCONFIG}")
  endif()
endfunction()

# libFuzzer's driver without its main (LLVMFuzzerRunDriver), for the fuzz programs of the builds
# that fuzz.
if((VUX_LIBFUZZER OR VUX_FUZZ_INLINE) AND NOT VUX_FUZZER_NO_MAIN)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.fuzzer_no_main-${CMAKE_SYSTEM_PROCESSOR}.a
    OUTPUT_VARIABLE lib OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${lib}")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-resource-dir
      OUTPUT_VARIABLE res OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(lib ${res}/lib/linux/libclang_rt.fuzzer_no_main-${CMAKE_SYSTEM_PROCESSOR}.a)
  endif()
  if(NOT EXISTS "${lib}")
    message(FATAL_ERROR "libFuzzer without its main (libclang_rt.fuzzer_no_main) not found")
  endif()
  set(VUX_FUZZER_NO_MAIN ${lib} CACHE FILEPATH "libFuzzer's driver without its main")
endif()

# _vux_fuzz_finish(): the folder's fuzz program (vux_fuzz), at the end of the folder: the table of
# its targets, the program and the links that name the targets.
function(_vux_fuzz_finish)
  _vux_groupname(group fuzzers)
  if(TARGET ${group})
    message(FATAL_ERROR "${group}: the name of the folder's fuzz program is taken")
  endif()
  get_property(names DIRECTORY PROPERTY VUX_FUZZERS)
  set(decls "")
  set(rows "")
  foreach(name IN LISTS names)
    string(APPEND decls "extern \"C\" int vuxfz_one_${name}(const uint8_t *data, size_t size);\n")
    string(APPEND rows "    {\"${name}\", vuxfz_one_${name}},\n")
  endforeach()
  set(table ${CMAKE_CURRENT_BINARY_DIR}/${group}_table.cpp)
  file(CONFIGURE OUTPUT ${table} CONTENT "// Written by the build (vux_fuzz): the targets of ${group}.
#include \"fuzz_main.h\"

@decls@
const VuxFuzzTarget vux_fuzztargets[] = {
@rows@};
const size_t vux_nfuzztargets = sizeof vux_fuzztargets / sizeof vux_fuzztargets[0];
" @ONLY)
  add_executable(${group} ${table})
  target_link_libraries(${group} PRIVATE ${names} vux_fuzzmain)
  if(VUX_LIBFUZZER OR VUX_FUZZ_INLINE)
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz_programs.txt "${group}\n")
  endif()
  target_include_directories(${group} PRIVATE ${CMAKE_SOURCE_DIR}/cmake)
  set(lfnames)
  foreach(name IN LISTS names)
    list(APPEND lfnames ${name}_lf)
  endforeach()
  if(VUX_LIBFUZZER)
    set_target_properties(${group} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    _vux_linkas(${group} ${CMAKE_BINARY_DIR}/fuzz ${group} ${lfnames})
  else()
    set_target_properties(${group} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    _vux_linkas(${group} ${CMAKE_BINARY_DIR}/tests ${group} ${names})
    if(VUX_FUZZ_INLINE)
      file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
      _vux_linkas(${group} ${CMAKE_BINARY_DIR}/fuzz ../tests/${group} ${lfnames})
    endif()
  endif()
  if(VUX_LIBFUZZER OR VUX_FUZZ_INLINE)
    target_link_libraries(${group} PRIVATE
      -Wl,--whole-archive ${VUX_FUZZER_NO_MAIN} -Wl,--no-whole-archive)
  endif()
endfunction()

# Start the list of libFuzzer targets afresh at every configure.
if(VUX_LIBFUZZER OR VUX_FUZZ_INLINE)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz_targets.txt "")
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz_programs.txt "")
endif()

# vux_link_closure(TARGET OUTVAR)
# The libraries of this project (not imported ones: Qt, GoogleTest, system libraries) that TARGET
# links, directly or through another library of this project, into OUTVAR.
function(vux_link_closure target out)
  get_target_property(pending ${target} LINK_LIBRARIES)
  set(seen "")
  while(pending)
    list(POP_FRONT pending lib)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(lib IN_LIST seen OR NOT TARGET ${lib})
      continue()
    endif()
    get_target_property(imported ${lib} IMPORTED)
    if(imported)
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(more ${lib} LINK_LIBRARIES)
    if(more)
      list(APPEND pending ${more})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# vux_check_layering(TARGET ALLOWED...)
# Fails the configure when TARGET links, directly or through another library of this project, a
# library of this project that is not among ALLOWED (names of targets). Libraries from outside
# the project (Qt, GoogleTest, system libraries) are not checked. Call it after every folder was
# added, so that the whole link closure is known.
function(vux_check_layering target)
  if(NOT TARGET ${target})
    return()
  endif()
  set(allowed ${ARGN})
  vux_link_closure(${target} libs)
  foreach(lib IN LISTS libs)
    if(NOT lib IN_LIST allowed)
      message(FATAL_ERROR "${target} must not link ${lib} (allowed: ${allowed})")
    endif()
  endforeach()
endfunction()

# vux_pic_closure(TARGET)
# A shared library takes static libraries into itself only when their code is compiled as
# shared-library code: g++'s executable code reaches data of other objects (the C++ library's
# std::nothrow) through relocations a shared object cannot hold. Every static library of this
# project that TARGET links, directly or through others, is built position-independent; their
# functions stay bound inside the library (-fno-semantic-interposition), as in executable code.
function(vux_pic_closure target)
  vux_link_closure(${target} libs)
  foreach(lib IN LISTS libs)
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      set_target_properties(${lib} PROPERTIES POSITION_INDEPENDENT_CODE ON)
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${lib} PRIVATE -fno-semantic-interposition)
      endif()
    endif()
  endforeach()
endfunction()

# vux_opkdb(TARGET name DB file SOURCES opk...): a custom target that compiles the User Language
# programs with opk into the program database DB (made afresh; each program under its file stem).
# INCLUDE dir: the folder of the programs' include files (#include "name.inc", every *.inc there
# a dependency).
function(vux_opkdb)
  cmake_parse_arguments(A "" "TARGET;DB;INCLUDE" "SOURCES" ${ARGN})
  if(NOT TARGET opk)
    return()
  endif()
  get_filename_component(dir ${A_DB} DIRECTORY)
  set(compile)
  set(incopt)
  set(includes)
  if(A_INCLUDE)
    set(incopt -I ${A_INCLUDE})
    file(GLOB includes CONFIGURE_DEPENDS ${A_INCLUDE}/*.inc)
  endif()
  foreach(src IN LISTS A_SOURCES)
    get_filename_component(stem ${src} NAME_WE)
    list(APPEND compile COMMAND $<TARGET_FILE:opk> ${src} ${incopt} -cp ${stem} -ulp ${A_DB})
  endforeach()
  add_custom_command(OUTPUT ${A_DB}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${A_DB}
    ${compile}
    DEPENDS opk ${A_SOURCES} ${includes}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    COMMENT "Compiling User Language programs into ${A_DB}"
    VERBATIM)
  add_custom_target(${A_TARGET} DEPENDS ${A_DB})
endfunction()

# vux_read_layers(OUTVAR)
# The folders of the layer table cmake/layers.txt (format and rule there), from the bottom, into
# OUTVAR; each folder's layer name is kept in the global property vux_layer_<folder>.
function(vux_read_layers out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/layers.txt)
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/layers.txt lines REGEX "^[^#]")
  set(folders "")
  foreach(line IN LISTS lines)
    # A line that starts with blanks goes on with the folders of the layer above.
    set(more OFF)
    if(line MATCHES "^[ \t]")
      set(more ON)
    endif()
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" words "${line}")
    if(NOT more)
      list(POP_FRONT words layer)
    endif()
    foreach(dir IN LISTS words)
      set_property(GLOBAL PROPERTY vux_layer_${dir} ${layer})
      list(APPEND folders ${dir})
    endforeach()
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# vux_dir_targets(DIR OUTVAR): the targets made in DIR and its subdirectories.
function(vux_dir_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subs)
    vux_dir_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# vux_check_layers(FOLDERS...)
# Fails the configure when a library of one of FOLDERS (the layer table's order, from the bottom)
# links a library of this project made in a later folder: a higher layer, or a later folder of
# its own layer. Call it after every folder was added.
function(vux_check_layers)
  set(i 0)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
      vux_dir_targets(${CMAKE_SOURCE_DIR}/${dir} targets)
      foreach(t IN LISTS targets)
        set(at_${t} ${i})
        set(dir_${t} ${dir})
      endforeach()
      list(APPEND libs ${targets})
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  foreach(t IN LISTS libs)
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY")
      continue()
    endif()
    get_target_property(deps ${t} LINK_LIBRARIES)
    foreach(dep IN LISTS deps)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
      if(DEFINED at_${dep} AND at_${dep} GREATER at_${t})
        get_property(from GLOBAL PROPERTY vux_layer_${dir_${t}})
        get_property(to GLOBAL PROPERTY vux_layer_${dir_${dep}})
        message(FATAL_ERROR "${t} (${dir_${t}}, layer ${from}) must not link ${dep} "
          "(${dir_${dep}}, layer ${to}): cmake/layers.txt")
      endif()
    endforeach()
  endforeach()
endfunction()

# vux_private_headers()
# A library's private headers (*_int.h) build only inside it: each refuses with #error unless
# VUX_OWN_<library> is defined, and that is defined for every target made in the library's folder
# (its sources, tests, fuzz targets, benchmarks and programs), never for another folder's. Call it
# after every folder was added.
function(vux_private_headers)
  set(grant "")
  get_property(libs GLOBAL PROPERTY vux_libraries)
  foreach(lib IN LISTS libs)
    get_property(dir GLOBAL PROPERTY vux_libdir_${lib})
    list(APPEND grant ${dir} ${lib})
  endforeach()
  while(grant)
    list(POP_FRONT grant dir lib)
    if(NOT EXISTS ${dir}/CMakeLists.txt)
      continue()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        target_compile_definitions(${t} PRIVATE VUX_OWN_${lib})
      endif()
    endforeach()
  endwhile()
endfunction()

# _vux_tabread(FILE PATHVAR TEXTVAR): the data file FILE of a compiled-in table (relative: to the
# folder), its full path into PATHVAR and its text into TEXTVAR, every line after a line feed (the
# first too), "#" comment lines made C++ comments; configure runs again when the file changes.
function(_vux_tabread file pathvar textvar)
  if(NOT IS_ABSOLUTE ${file})
    set(file ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} text)
  string(PREPEND text "\n")
  string(REGEX REPLACE "\n#([^\n]*)" "\n    //\\1" text "${text}")
  set(${pathvar} ${file} PARENT_SCOPE)
  set(${textvar} "${text}" PARENT_SCOPE)
endfunction()

# _vux_tabwrite(FILE TEXT WHAT MAKER): TEXT, the table made from data file FILE, into
# <file's stem>.inc in the folder's build directory (rewritten only when it changed); a line that
# TEXT still holds at the start of a line (not made into a row: not indented) is an error naming
# the file and WHAT its lines must be.
function(_vux_tabwrite file text what maker)
  string(REGEX MATCH "\n[^ \n}c][^\n]*" bad "${text}")
  if(bad)
    string(STRIP "${bad}" bad)
    message(FATAL_ERROR "${file}: not ${what}: ${bad}")
  endif()
  get_filename_component(stem ${file} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${stem}.inc)
  file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${file})
  file(WRITE ${out}.new "// Made from ${name} at configure time (${maker}).${text}\n")
  file(COPY_FILE ${out}.new ${out} ONLY_IF_DIFFERENT)
  file(REMOVE ${out}.new)
endfunction()

# A C string literal without line breaks; two groups, the outer one the literal.
set(_VUX_CSTRING "(\"([^\"\\\\]|\\\\.)*\")")

# vux_msgslots(FILES...)
# The built-in texts of a module's message slots, kept in a data file beside its source
# (<module>.msgtab), as the rows of its LaBuiltin table (base/util/la_msg.h) in <module>.inc in
# the folder's build directory, which the folder's library has on its include path; the module's
# source includes it between the braces of its table. Data file, one slot a line in the table's
# order: the slot id (a C constant expression without spaces), the key and the text as a C
# string literal, apart by spaces; a line that starts with "#" is a comment, blank lines are
# passed over. Made at configure time, which runs again when a data file changes.
function(vux_msgslots)
  foreach(file IN LISTS ARGN)
    _vux_tabread(${file} file text)
    string(REGEX REPLACE "\n([^ \n]+) +([A-Z0-9]+) +${_VUX_CSTRING} *" "\n    {\\1, \"\\2\", \\3},"
           text "${text}")
    _vux_tabwrite(${file} "${text}" "a message slot" vux_msgslots)
  endforeach()
endfunction()

# vux_cmdtab(FILES...)
# The rows of a module's command id table (the front end's LedCmd, led_cmdtab.h: id, the handler's
# name with its arguments, arg1, arg2, handler; the rows of dgr and lyt have a menu entry text
# before the name), kept in a data file beside its source (<module>.cmdtab), as rows in
# <module>.inc in the folder's build directory (as vux_msgslots); the module's source includes it
# between the braces of an array of rows. Data file, a row a line, apart by spaces: the id, then
#   "name"                          {id, "name"}
#   "name" arg1                     {id, "name", arg1}
#   "name" arg1 arg2 handler        {id, "name", arg1, arg2, handler}
#   "entry" "name" arg1 arg2 handler  {id, "entry", "name", arg1, arg2, handler}
# with texts as C string literals and the rest C expressions without spaces; "#" comment lines
# and blank lines.
function(vux_cmdtab)
  set(arg " +([^ \n]+)")
  foreach(file IN LISTS ARGN)
    _vux_tabread(${file} file text)
    string(REGEX REPLACE "\n([0-9]+) +${_VUX_CSTRING} +${_VUX_CSTRING}${arg}${arg}${arg} *"
           "\n    {\\1, \\2, \\4, \\6, \\7, \\8}," text "${text}")
    string(REGEX REPLACE "\n([0-9]+) +${_VUX_CSTRING}${arg}${arg}${arg} *"
           "\n    {\\1, \\2, \\4, \\5, \\6}," text "${text}")
    string(REGEX REPLACE "\n([0-9]+) +${_VUX_CSTRING}${arg} *" "\n    {\\1, \\2, \\4}," text
           "${text}")
    string(REGEX REPLACE "\n([0-9]+) +${_VUX_CSTRING} *" "\n    {\\1, \\2}," text "${text}")
    _vux_tabwrite(${file} "${text}" "a command row" vux_cmdtab)
  endforeach()
endfunction()

# vux_menutab(TYPE type FILES...)
# A module's menu tables, kept in a data file beside its source (<module>.menutab), as arrays of
# type (the window library's VisMenuItem or a program's own item type) in <module>.inc in the
# folder's build directory (as vux_msgslots); the module's source includes it where the arrays
# stand, after the row makers (A, T, LINES ...) it names. Data file, a line each:
#   [name]                          an array name[] of the rows that follow
#   MAKER KEY "text"                MAKER("KEY", "text"): an entry with its text slot key
#   MAKER(args) KEY "text"          MAKER(args, "KEY", "text")
#   MAKER KEY "text" args           MAKER("KEY", "text", args)
#   NAME, NAME(args) or {...}       a row as it stands (a constant, a maker without key, a record)
#   [name] MENUS                    the array name[] of the menus' definitions (VisMenuDef), of
#                                   the rows that follow, in the order of definition:
#   MENU number type [items [from count]]
#                                   led_menudef(number, type, items, from, count) (front end's
#                                   led_menurows.h): each a C expression without spaces
# with "#" comment lines and blank lines; key and text are those of the language files.
function(vux_menutab)
  cmake_parse_arguments(A "" "TYPE" "FILES" ${ARGN})
  set(maker "([A-Z_][A-Za-z0-9_]*)")
  set(key "([A-Z0-9]+)")
  foreach(file IN LISTS A_FILES)
    _vux_tabread(${file} file text)
    string(REGEX REPLACE "\n\\[([A-Za-z0-9_]+)\\] +MENUS *" "\n};\nconstexpr VisMenuDef \\1[] = {"
           text "${text}")
    # The definitions, longest first: a shorter pattern would take the head of a longer row.
    set(arg " +([^ \n]+)")
    string(REGEX REPLACE "\nMENU${arg}${arg}${arg}${arg}${arg} *"
           "\n    led_menudef(\\1, \\2, \\3, \\4, \\5)," text "${text}")
    string(REGEX REPLACE "\nMENU${arg}${arg}${arg} *" "\n    led_menudef(\\1, \\2, \\3)," text
           "${text}")
    string(REGEX REPLACE "\nMENU${arg}${arg} *" "\n    led_menudef(\\1, \\2)," text "${text}")
    string(REGEX REPLACE "\n\\[([A-Za-z0-9_]+)\\] *" "\n};\nconstexpr ${A_TYPE} \\1[] = {"
           text "${text}")
    string(REGEX REPLACE "\n${maker}\\(([^)\n]*)\\) +${key} +${_VUX_CSTRING} *"
           "\n    \\1(\\2, \"\\3\", \\4)," text "${text}")
    string(REGEX REPLACE "\n${maker} +${key} +${_VUX_CSTRING} +([^ \n][^\n]*)"
           "\n    \\1(\"\\2\", \\3, \\5)," text "${text}")
    string(REGEX REPLACE "\n${maker} +${key} +${_VUX_CSTRING} *" "\n    \\1(\"\\2\", \\3),"
           text "${text}")
    string(REGEX REPLACE "\n([{A-Z][^\n]*)" "\n    \\1," text "${text}")
    # The first array's opening ends no array before it; the last one ends after its rows.
    string(FIND "${text}" "\n};\n" first)
    if(first GREATER_EQUAL 0)
      string(SUBSTRING "${text}" 0 ${first} head)
      math(EXPR rest "${first} + 3")
      string(SUBSTRING "${text}" ${rest} -1 tail)
      set(text "${head}${tail}\n};")
    endif()
    _vux_tabwrite(${file} "${text}" "a menu row" vux_menutab)
  endforeach()
endfunction()
