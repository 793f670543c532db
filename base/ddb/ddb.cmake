# Design database layer: the fuzz target over whole DDB files and the benchmark program
# ddb_bench (Google Benchmark; SQLite linked into the benchmark only, as the comparison).
vux_fuzz(ddb_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/tests/ddb_fuzz.cpp LIBS vux_base LABEL ddb)
if(NOT VUX_LIBFUZZER)
  # Every input is written to a file and opened twice: fewer mutations keep the replay short.
  set_property(TEST ddb_fuzz APPEND PROPERTY ENVIRONMENT "VUX_FUZZ_MUTATIONS=60")
endif()

if(VUX_BENCH AND NOT VUX_LIBFUZZER AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/bench/ddb_bench.cpp)
  find_package(benchmark QUIET)
  find_library(VUX_DDB_SQLITE3 sqlite3)
  if(benchmark_FOUND AND VUX_DDB_SQLITE3)
    vux_program(ddb_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/ddb_bench.cpp
      LIBS vux_base benchmark::benchmark ${VUX_DDB_SQLITE3})
  endif()
endif()
