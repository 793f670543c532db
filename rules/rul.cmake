# Fuzz targets of the rule system: the compiler on arbitrary sources, the loader on arbitrary
# compiled rule elements.
vux_fuzz(rules_compile_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/tests/rules_compile_fuzz.cpp
         LIBS vux_rules LABEL rules)
vux_fuzz(rules_load_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/tests/rules_load_fuzz.cpp
         LIBS vux_rules LABEL rules)
