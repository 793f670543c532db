# End-to-end checks of the printer output in dgr, included by schematic/output/CMakeLists.txt.
#   tests/ul/*.opk            User Language programs run in dgr, compiled by opk at build time
#                             into build/tests/schout_e2e/prog.vdb
#   tests/schout_e2e_test.cpp runs build/bin/dgr as a child on the offscreen platform; it finds
#                             the compiled programs through SCHOUT_E2E_PROGDB (its environment)
if(VUX_LIBFUZZER OR NOT TARGET schout_e2e_test)
  return()
endif()

set(schoute2e_db ${CMAKE_BINARY_DIR}/tests/schout_e2e/prog.vdb)
file(GLOB schoute2e_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/ul/*.opk)
vux_opkdb(TARGET schout_e2e_progs DB ${schoute2e_db} SOURCES ${schoute2e_sources})
add_dependencies(schout_e2e_test dgr)
if(TARGET schout_e2e_progs)
  add_dependencies(schout_e2e_test schout_e2e_progs)
endif()
set_property(TEST schout_e2e_test APPEND PROPERTY ENVIRONMENT "SCHOUT_E2E_PROGDB=${schoute2e_db}")
