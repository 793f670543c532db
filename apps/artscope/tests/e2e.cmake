# End-to-end checks of the program artscope, included by cam/view/CMakeLists.txt.
#   tests/ul/*.opk                User Language programs the end-to-end test runs in artscope,
#                                 compiled by opk at build time into
#                                 build/tests/artscope_e2e/prog.vdb
#   tests/artscope_e2e_test.cpp   (label artscope) runs build/bin/artscope as a child
#   tests/artscope_mutate_test.cpp (label artscope) runs build/bin/artscope headless on mutated
#                                 Gerber and drill files (tests/ul/art_mutate.opk): bounded,
#                                 no sanitizer report, inputs unchanged
#   tests/artscope_roundtrip_test.cpp (label artscope) writes Gerber and drill files of a board
#                                 with the demo program camout in cam, reads them back into
#                                 layouts with artscope and compares the copper (GEOS)
if(VUX_LIBFUZZER)
  return()
endif()

set(arte2e_dir ${CMAKE_BINARY_DIR}/tests/artscope_e2e)
set(arte2e_db ${arte2e_dir}/prog.vdb)
file(GLOB arte2e_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/ul/*.opk)
# The demo's manufacturing data program, run in cam by the round trip test.
list(APPEND arte2e_sources ${CMAKE_SOURCE_DIR}/demo/ul/camout.opk)
set(arte2e_compile)
foreach(src IN LISTS arte2e_sources)
  get_filename_component(stem ${src} NAME_WE)
  list(APPEND arte2e_compile COMMAND $<TARGET_FILE:opk> ${src} -cp ${stem} -ulp ${arte2e_db})
endforeach()
# opk's folder comes after this one: the command names its target, which CMake resolves later.
add_custom_command(OUTPUT ${arte2e_db}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${arte2e_dir}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${arte2e_db}
  ${arte2e_compile}
  DEPENDS opk ${arte2e_sources}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
  COMMENT "Compiling the User Language programs of the artscope end-to-end test"
  VERBATIM)
add_custom_target(artscope_e2e_progs DEPENDS ${arte2e_db})

foreach(t artscope_e2e_test artscope_roundtrip_test artscope_oracle_test artscope_mutate_test)
  if(TARGET ${t})
    target_compile_definitions(${t} PRIVATE ARTSCOPE_E2E_PROGDB="${arte2e_db}")
    # The programs find the colour tables of the built lyt.dat (layout/view's folder, resolved
    # later).
    add_dependencies(${t} artscope artscope_e2e_progs camdat_dat lytdat_dat)
  endif()
endforeach()
# The oracle draws the files camout writes in cam of the fixture board (cam_board.h).
if(TARGET artscope_oracle_test)
  add_dependencies(artscope_oracle_test cam)
endif()
# The round trip runs cam, fremdin and lyt too (folders after this one: resolved later), reads
# the layouts with the layout model and measures the copper with GEOS.
if(TARGET artscope_roundtrip_test)
  add_dependencies(artscope_roundtrip_test cam fremdin lyt)
  # layout/model makes ldm_copperfx whenever GEOS is found (a folder after this one).
  if(VUX_GEOS_C)
    target_link_libraries(artscope_roundtrip_test PRIVATE ldm_copperfx)
    target_compile_definitions(artscope_roundtrip_test PRIVATE VUX_HAVE_GEOS=1)
  endif()
endif()
