# Setup elements (class 401): fuzz target of the readers over element token streams.
vux_fuzz(cfb_setup_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/tests/cfb_setup_fuzz.cpp
  LIBS vux_base LABEL tools)
if(NOT VUX_LIBFUZZER)
  # Every input is written into a design database file: fewer mutations keep the replay short.
  set_property(TEST cfb_setup_fuzz APPEND PROPERTY ENVIRONMENT "VUX_FUZZ_MUTATIONS=60")
endif()
