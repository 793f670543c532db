# End-to-end checks of the program routix, included by apps/routix/CMakeLists.txt.
#   tests/ul/*.opk             User Language programs the end-to-end test runs in routix, compiled
#                              by opk at build time into build/tests/routix_e2e/prog.vdb
#   tests/routix_e2e_test.cpp  (label routix) runs build/bin/routix as a child on the fixture
#                              board written by ullay, then reads the file back with the model's
#                              reader and dumpel
if(VUX_LIBFUZZER)
  return()
endif()

set(rtxe2e_dir ${CMAKE_BINARY_DIR}/tests/routix_e2e)
set(rtxe2e_db ${rtxe2e_dir}/prog.vdb)
file(GLOB rtxe2e_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/ul/*.opk)
vux_opkdb(TARGET routix_e2e_progs DB ${rtxe2e_db} SOURCES ${rtxe2e_sources})

if(TARGET routix_e2e_test)
  target_compile_definitions(routix_e2e_test PRIVATE RTX_E2E_PROGDB="${rtxe2e_db}")
  # The router's generated boards written as unrouted layout files (router/control/tests).
  target_link_libraries(routix_e2e_test PRIVATE rtctl_fxlayout)
  # dumpel's, ullay's and lyt's folders come after this one: a dependency may name a later target.
  add_dependencies(routix_e2e_test routix dumpel ullay vux lyt ldmtool)
  if(TARGET routix_e2e_progs)
    add_dependencies(routix_e2e_test routix_e2e_progs)
  endif()
endif()

# routix_harness: routix in process on the offscreen platform (build/bin), the driver of
# tests/routix_xvfb_check.sh, which compares routix in a real window under Xvfb with its frame.
vux_program(routix_harness SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/routix_harness.cpp
  LIBS vux_routix vis_scene vux_testlayout GTest::gtest)
