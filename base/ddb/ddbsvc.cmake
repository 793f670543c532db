# Build rules of the database services (element copy, message sets, group clipboard exchange,
# directory scan, free names).

# The desktop clipboard interface of the platform layer (unless the platform folder lists it).
get_target_property(ddbsvc_plt_sources vux_platform SOURCES)
if(NOT ddbsvc_plt_sources MATCHES "plt_clipboard\\.cpp")
  target_sources(vux_platform PRIVATE ${CMAKE_SOURCE_DIR}/platform/plt_clipboard.cpp)
endif()

# Message-set loader: reads outside data (language.vdb).
vux_fuzz(la_msgset_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/tests/la_msgset_fuzz.cpp
         LIBS vux_base LABEL ddb)

# ddbsvc_clipput: second process of the group clipboard test: puts a group element of the
# class and text given as arguments through the group clipboard exchange.
if(NOT VUX_LIBFUZZER)
  add_executable(ddbsvc_clipput ${CMAKE_CURRENT_SOURCE_DIR}/tests/helpers/clipput.cpp)
  target_link_libraries(ddbsvc_clipput PRIVATE vux_base)
  set_target_properties(ddbsvc_clipput PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  function(ddbsvc_clipput_deps)
    if(TARGET ddb_svcclip_test)
      add_dependencies(ddb_svcclip_test ddbsvc_clipput)
      # The in-memory desktop clipboard of the tests (header only).
      target_include_directories(ddb_svcclip_test PRIVATE ${CMAKE_SOURCE_DIR}/testing)
    endif()
  endfunction()
  cmake_language(DEFER CALL ddbsvc_clipput_deps)
endif()

# Group clipboard record reader: the record comes from the desktop clipboard.
vux_fuzz(utl_clipinfo_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/tests/utl_clipinfo_fuzz.cpp
         LIBS vux_base LABEL ddb)
