# mirabo_add_fuzzer(<name> <sources>... [LIBS <libraries>...])
#
# A libFuzzer target <name> (built with the sanitizers the MIRABO_FUZZ build turns on) and a
# ctest test "fuzz.<name>", labelled "fuzz", that runs it for MIRABO_FUZZ_SECONDS. The seed
# corpus is fuzz/corpus/<name> in the source tree and is only read; inputs the run finds are
# kept in the build tree (fuzz/corpus/<name> there), so later runs start from them. A crash
# fails the test and leaves its input in the build tree's fuzz/artifacts/<name>/; turn it into
# a regular test with the input as a fixture.
set(MIRABO_FUZZ_SECONDS 10 CACHE STRING "How long ctest runs each fuzz target")
if(NOT TARGET fuzzers)
  add_custom_target(fuzzers)
endif()

function(mirabo_add_fuzzer name)
  cmake_parse_arguments(PARSE_ARGV 1 FUZZ "" "" "LIBS")
  add_executable(${name} ${FUZZ_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${FUZZ_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})

  set(seeds ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  set(found ${CMAKE_BINARY_DIR}/fuzz/corpus/${name})
  set(artifacts ${CMAKE_BINARY_DIR}/fuzz/artifacts/${name}/)
  file(MAKE_DIRECTORY ${found} ${artifacts})
  add_test(NAME fuzz.${name}
    COMMAND ${name} -max_total_time=${MIRABO_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
            -print_final_stats=1 -artifact_prefix=${artifacts} ${found} ${seeds})
  set_tests_properties(fuzz.${name} PROPERTIES
    LABELS fuzz
    TIMEOUT 300
    ENVIRONMENT "ASAN_OPTIONS=abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
