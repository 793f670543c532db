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

# vux_tests(LIBS libs... [ENV k=v...] [INCLUDES dirs...])
# Every tests/<label>_<what>_test.cpp of the folder becomes one GoogleTest program
# registered with CTest under the label <label> (base, ddb, sql, vis, ...); INCLUDES are further
# include directories of the tests (shared test headers of other folders).
# Tests find the programs in VUX_BIN_DIR and their fixtures below VUX_SOURCE_DIR.
function(vux_tests)
  cmake_parse_arguments(A "" "" "LIBS;ENV;INCLUDES" ${ARGN})
  if(VUX_LIBFUZZER)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(stem ${src} NAME_WE)
    string(REGEX MATCH "^[a-z0-9]+" label ${stem})
    add_executable(${stem} ${src})
    target_link_libraries(${stem} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_include_directories(${stem} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests ${A_INCLUDES})
    if(VUX_SANITIZE)
      # The test's own object is compiled without optimisation: test sources are large macro
      # expansions that take twice as long to optimise, while the time of a run is spent in the
      # libraries, which keep the build type's optimisation.
      target_compile_options(${stem} PRIVATE -O0)
    endif()
    set_target_properties(${stem} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${stem} COMMAND ${stem})
    set_tests_properties(${stem} PROPERTIES LABELS ${label} TIMEOUT 600
      ENVIRONMENT "VUX_BIN_DIR=${CMAKE_BINARY_DIR}/bin;VUX_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_QPA_PLATFORM=offscreen;${A_ENV}")
  endforeach()
endfunction()

# vux_fuzz(NAME SOURCE src LIBS libs... LABEL label [CORPUS dir])
# A fuzz target defines LLVMFuzzerTestOneInput. In the ordinary build it is linked with our
# replay driver and runs as a CTest test over its seed corpus plus a fixed number of
# deterministic mutations; with VUX_LIBFUZZER it becomes a libFuzzer program in build/fuzz.
# A fuzz target states its invariants with assert: they are checked in every build type (the
# replay test of the default build included), not only in the sanitizer build.
function(vux_fuzz name)
  cmake_parse_arguments(A "" "SOURCE;LABEL;CORPUS" "LIBS" ${ARGN})
  if(NOT A_CORPUS)
    set(A_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/tests/corpus/${name})
  endif()
  if(VUX_LIBFUZZER)
    add_executable(${name} ${A_SOURCE})
    target_compile_options(${name} PRIVATE -UNDEBUG)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz_targets.txt "${name} ${A_CORPUS}\n")
    return()
  endif()
  if(VUX_FUZZ_INLINE)
    # The libFuzzer program of the same sources, beside the replay test (see CMakeLists.txt):
    # build/fuzz/<name>_lf.
    add_executable(${name}_lf ${A_SOURCE})
    target_compile_options(${name}_lf PRIVATE -UNDEBUG)
    target_link_libraries(${name}_lf PRIVATE ${A_LIBS})
    target_link_options(${name}_lf PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name}_lf PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz_targets.txt "${name} ${A_CORPUS}\n")
  endif()
  add_executable(${name} ${A_SOURCE} ${CMAKE_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
  target_compile_options(${name} PRIVATE -UNDEBUG)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} ${A_CORPUS})
  set_tests_properties(${name} PROPERTIES LABELS "${A_LABEL};fuzz" TIMEOUT 600
    ENVIRONMENT "VUX_BIN_DIR=${CMAKE_BINARY_DIR}/bin;VUX_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_QPA_PLATFORM=offscreen")
endfunction()

# Start the list of libFuzzer targets afresh at every configure.
if(VUX_LIBFUZZER OR VUX_FUZZ_INLINE)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz_targets.txt "")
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

# vux_private_headers(FRIENDS folder library... folder library... ...)
# A library's private headers (*_int.h) build only inside it: each refuses with #error unless
# VUX_OWN_<library> is defined, and that is defined for every target made in the library's folder
# (its sources, tests, fuzz targets, benchmarks and programs), never for another folder's. FRIENDS
# names folders whose targets still include a private header of another library, each followed
# by those libraries: includes still to be switched to the library's public header. Call it
# after every folder was added.
function(vux_private_headers)
  cmake_parse_arguments(A "" "" "FRIENDS" ${ARGN})
  set(grant "")
  get_property(libs GLOBAL PROPERTY vux_libraries)
  foreach(lib IN LISTS libs)
    get_property(dir GLOBAL PROPERTY vux_libdir_${lib})
    list(APPEND grant ${dir} ${lib})
  endforeach()
  set(friend "")
  foreach(item IN LISTS A_FRIENDS)
    if(item MATCHES "^vux_")
      list(APPEND grant ${CMAKE_SOURCE_DIR}/${friend} ${item})
    else()
      set(friend ${item})
    endif()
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
