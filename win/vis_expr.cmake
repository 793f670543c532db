# Numeric field input (vis_expr, vis_units): the fuzz target of the expression evaluator, which
# reads the texts users type into dialog fields. Included from win/CMakeLists.txt.
vux_fuzz(vis_expr_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/tests/vis_expr_fuzz.cpp
  LIBS vux_win LABEL vis CORPUS ${CMAKE_CURRENT_LIST_DIR}/tests/corpus/vis_expr_fuzz)
