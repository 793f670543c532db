# End-to-end checks of the program cam, included by apps/cam/CMakeLists.txt.
#   tests/ul/*.opk          User Language programs the end-to-end test runs in cam, compiled by
#                           opk at build time into build/tests/cam_e2e/prog.vdb
#   tests/cam_e2e_test.cpp  (label cam) runs build/bin/cam as a child on the fixture board
#                           written by ullay, then checks what the programs wrote and reads the
#                           design file back with dumpel
#   tests/cam_camout_test.cpp (label cam) runs the demo program demo/ul/camout.opk in cam on a
#                           fixture board and reads its Gerber and drill files back with gerbv
#   tests/gerbread_boards_test.cpp (label gerbread) camout's files and artscope's (artagain) of
#                           the fixture board, the demo board and the router family's easy2,
#                           mid2 and demo routed by routix, read by gerbv and tracespace
#                           (scripts/gerbread) and against the layout (ldmtool mfg); its programs
#                           in build/tests/gerbread/prog.vdb
if(VUX_LIBFUZZER)
  return()
endif()

set(came2e_dir ${CMAKE_BINARY_DIR}/tests/cam_e2e)
set(came2e_db ${came2e_dir}/prog.vdb)
file(GLOB came2e_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/ul/*.opk)
# The demo's manufacturing data program and the programs of its way back (artscope's artback,
# lyt's lytsummary), run by cam_camout_test.
foreach(prog camout artback lytsummary)
  list(APPEND came2e_sources ${CMAKE_SOURCE_DIR}/demo/ul/${prog}.opk)
endforeach()
vux_opkdb(TARGET cam_e2e_progs DB ${came2e_db} SOURCES ${came2e_sources})

foreach(t cam_e2e_test cam_camout_test)
  if(TARGET ${t})
    target_compile_definitions(${t} PRIVATE CAM_E2E_PROGDB="${came2e_db}")
    # dumpel's and ullay's folders come after this one: a dependency may name a later target.
    add_dependencies(${t} cam dumpel ullay fremdin)
    if(t STREQUAL cam_camout_test)
      add_dependencies(${t} artscope lyt)
    endif()
    if(TARGET cam_e2e_progs)
      add_dependencies(${t} cam_e2e_progs)
    endif()
  endif()
endforeach()

set(gerbread_db ${CMAKE_BINARY_DIR}/tests/gerbread/prog.vdb)
vux_opkdb(TARGET gerbread_progs DB ${gerbread_db} SOURCES ${CMAKE_SOURCE_DIR}/demo/ul/camout.opk
  ${CMAKE_SOURCE_DIR}/demo/ul/artagain.opk ${CMAKE_SOURCE_DIR}/apps/routix/tests/ul/rtx_batchload.opk
  ${CMAKE_SOURCE_DIR}/apps/routix/tests/ul/rtx_stdvia.opk)
if(TARGET gerbread_boards_test)
  target_compile_definitions(gerbread_boards_test PRIVATE GERBREAD_PROGDB="${gerbread_db}")
  # The readers' fixture (gerbread_fx.h) is cam/view's.
  target_link_libraries(gerbread_boards_test PRIVATE cvw_testfx)
  # The router's generated boards written as unrouted layout files (router/control/tests).
  target_link_libraries(gerbread_boards_test PRIVATE rtctl_fxlayout)
  add_dependencies(gerbread_boards_test cam artscope routix lyt ldmtool fremdin)
  if(TARGET gerbread_progs)
    add_dependencies(gerbread_boards_test gerbread_progs)
  endif()
endif()

# cam_harness: cam in process on the offscreen platform (build/bin), for the frame tests and
# the real-window check.
# The offscreen tests' environment (testing/win/vis_testenv.h) needs GoogleTest's assertions.
vux_program(cam_harness SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/cam_harness.cpp
  LIBS vux_camproc vis_scene vux_testlayout GTest::gtest)
foreach(t cam_e2e_test cam_camout_test)
  if(TARGET ${t})
    add_dependencies(${t} cam_harness)
  endif()
endforeach()
