# End-to-end checks of the program dgr, included by apps/dgr/CMakeLists.txt.
#   tests/ul/*.opk          User Language programs the end-to-end tests run in dgr (include files
#                           tests/ul/*.inc), compiled by opk at build time into
#                           build/tests/dgr_e2e/prog.vdb, with the scan program of
#                           schematic/ul/tests/ul (its expected output there)
#   tests/ulshell/*.opk     the start program of the main shell's check, compiled into
#                           build/tests/dgr_e2e/shell.vdb
#   tests/dgr_*e2e*_test.cpp (label dgr) run build/bin/dgr as a child on the offscreen platform
if(VUX_LIBFUZZER)
  return()
endif()

set(dgre2e_dir ${CMAKE_BINARY_DIR}/tests/dgr_e2e)
set(dgre2e_db ${dgre2e_dir}/prog.vdb)
file(GLOB dgre2e_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/ul/*.opk)
# the scan program of the schematic functions' tests, run in dgr for the same output
list(APPEND dgre2e_sources ${CMAKE_SOURCE_DIR}/schematic/ul/tests/ul/scan.opk)
vux_opkdb(TARGET dgr_e2e_progs DB ${dgre2e_db} INCLUDE ${CMAKE_CURRENT_SOURCE_DIR}/tests/ul
  SOURCES ${dgre2e_sources})

set(dgre2e_shelldb ${dgre2e_dir}/shell.vdb)
file(GLOB dgre2e_shellsources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/ulshell/*.opk)
vux_opkdb(TARGET dgr_e2e_shellprogs DB ${dgre2e_shelldb} SOURCES ${dgre2e_shellsources})

file(GLOB dgre2e_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/dgr_*e2e*_test.cpp)
foreach(src IN LISTS dgre2e_tests)
  get_filename_component(t ${src} NAME_WE)
  if(TARGET ${t})
    target_compile_definitions(${t} PRIVATE DGR_E2E_PROGDB="${dgre2e_db}"
      DGR_E2E_GOLDEN="${CMAKE_CURRENT_SOURCE_DIR}/tests/golden"
      DGR_E2E_ULSCH="${CMAKE_SOURCE_DIR}/schematic/ul/tests" DGR_E2E_SHELLDB="${dgre2e_shelldb}")
    add_dependencies(${t} dgr dumpel vux)  # vux (apps/vux) is defined later; resolved at generation
    if(TARGET dgr_e2e_progs)
      add_dependencies(${t} dgr_e2e_progs)
    endif()
    if(TARGET dgr_e2e_shellprogs)
      add_dependencies(${t} dgr_e2e_shellprogs)
    endif()
  endif()
endforeach()

# dgr_harness: dgr in process on the offscreen platform (build/bin), the driver of
# tests/dgr_xvfb_check.sh, which compares dgr in a real window under Xvfb with its frame.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/dgr_harness.cpp)
  vux_program(dgr_harness SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/dgr_harness.cpp
    LIBS vux_sched vis_scene vux_testwin GTest::gtest)
endif()

# The main shell's check starts dgr from the shell in process and a stub shell from dgr.
if(TARGET dgr_shelle2e_test)
  target_link_libraries(dgr_shelle2e_test PRIVATE vux_shl)
  add_dependencies(dgr_shelle2e_test vux_modstub)
endif()
