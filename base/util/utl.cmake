# Build rules of the utl modules (paths, module start, texts, arrays).

# vux_argecho: test helper started through the module-start code; writes its argument vector
# (each argument followed by a zero byte) to the file named by VUX_ARGECHO_OUT.
if(NOT VUX_LIBFUZZER)
  add_executable(vux_argecho ${CMAKE_CURRENT_SOURCE_DIR}/tests/helpers/argecho.cpp)
  set_target_properties(vux_argecho PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The tests that start it are created after this file is read (base) or before (platform).
  function(utl_argecho_deps)
    foreach(t base_start_test base_spawn_test)
      if(TARGET ${t})
        add_dependencies(${t} vux_argecho)
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER CALL utl_argecho_deps)
endif()

# Fuzz target of the text readers (expansion, wildcards, numbers, names, argument split).
vux_fuzz(utl_text_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/tests/helpers/utl_text_fuzz.cpp
  LIBS vux_base LABEL base)
