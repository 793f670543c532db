# End-to-end checks of the program lyt, included by apps/lyt/CMakeLists.txt.
#   tests/ul/*.opk          User Language programs the end-to-end tests run in lyt (include files
#                           tests/ul/*.inc); compiled with
#                           four programs of the layout functions' tests (children, scan, vect, types)
#                           by opk at build time into build/tests/lyt_e2e/prog.vdb
#   tests/lyt_e2e_test.cpp  (label lyt, made by vux_tests) runs build/bin/lyt as a child; so do
#                           the other tests/lyt_*e2e*_test.cpp (editing commands with undo, redo)
#   lyt_harness             test driver: lyt in process on the offscreen platform (build/bin)
#   tests/lyt_xvfb_check.sh lyt in a real window under Xvfb against lyt_harness's frame
#   lyt_bench               times of load, save and the update after 9000 (with VUX_BENCH)
#   fill_bench              times of the copper fill beside GEOS (with VUX_BENCH and geos_c)
if(VUX_LIBFUZZER)
  return()
endif()

set(lyte2e_dir ${CMAKE_BINARY_DIR}/tests/lyt_e2e)
set(lyte2e_db ${lyte2e_dir}/prog.vdb)
file(GLOB lyte2e_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/ul/*.opk)
# Include files of the programs (#include "name.inc"), found in tests/ul.
set(lyte2e_incdir ${CMAKE_CURRENT_SOURCE_DIR}/tests/ul)
file(GLOB lyte2e_includes CONFIGURE_DEPENDS ${lyte2e_incdir}/*.inc)
foreach(n children scan vect types)
  list(APPEND lyte2e_sources ${CMAKE_SOURCE_DIR}/layout/ul/tests/ul/${n}.opk)
endforeach()
if(TARGET opk)
  set(lyte2e_compile)
  foreach(src IN LISTS lyte2e_sources)
    get_filename_component(stem ${src} NAME_WE)
    list(APPEND lyte2e_compile COMMAND $<TARGET_FILE:opk> ${src} -I ${lyte2e_incdir} -cp ${stem}
      -ulp ${lyte2e_db})
  endforeach()
  add_custom_command(OUTPUT ${lyte2e_db}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${lyte2e_dir}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${lyte2e_db}
    ${lyte2e_compile}
    DEPENDS opk ${lyte2e_sources} ${lyte2e_includes}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    COMMENT "Compiling the User Language programs of the lyt end-to-end test"
    VERBATIM)
  add_custom_target(lyt_e2e_progs DEPENDS ${lyte2e_db})
endif()

# Every end-to-end test program (tests/lyt_*e2e*_test.cpp) gets the program database.
file(GLOB lyte2e_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/lyt_*e2e*_test.cpp)
foreach(src IN LISTS lyte2e_tests)
  get_filename_component(t ${src} NAME_WE)
  if(TARGET ${t})
    target_compile_definitions(${t} PRIVATE LYT_E2E_PROGDB="${lyte2e_db}")
    # dumpel's folder comes after this one: a dependency may name a target defined later.
    add_dependencies(${t} lyt dumpel ullay)
    if(TARGET lyt_e2e_progs)
      add_dependencies(${t} lyt_e2e_progs)
    endif()
  endif()
endforeach()
if(TARGET lyt_e2e_test AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/lyt_harness.cpp)
  add_dependencies(lyt_e2e_test lyt_harness)
endif()

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/lyt_harness.cpp)
  # The offscreen tests' environment (testing/win/vis_testenv.h) needs GoogleTest's assertions.
  vux_program(lyt_harness SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/lyt_harness.cpp
    LIBS vux_lyted vis_scene vux_testlayout GTest::gtest)
endif()

if(VUX_BENCH AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/bench/lyt_bench.cpp)
  file(GLOB lyt_bench_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/lyt_bench*.cpp)
  vux_program(lyt_bench SOURCES ${lyt_bench_sources}
    LIBS vux_lyted ldm_fixture rtctl_fxlayout)
  target_include_directories(lyt_bench PRIVATE ${CMAKE_SOURCE_DIR}/testing)
endif()

# fill_bench: the copper fill beside the same region in GEOS (C API geos_c).
find_library(VUX_GEOS_C geos_c)
if(VUX_BENCH AND VUX_GEOS_C AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/bench/fill_bench.cpp)
  vux_program(fill_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/fill_bench.cpp
    LIBS vux_lyted ldm_fixture ${VUX_GEOS_C})
  target_include_directories(fill_bench PRIVATE ${CMAKE_SOURCE_DIR}/testing)
endif()
