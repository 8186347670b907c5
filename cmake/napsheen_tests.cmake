# How a gtest program's cases become CTest tests.
#
#   napsheen_discover_tests(TARGET [TEST_PREFIX PREFIX] [THREADS] [PROCESS_PER_CASE]
#                           [PROPERTIES NAME VALUE ...])
#
# The native tree runs each case in a process of its own: a failure names its
# case, and no case's state can reach another. The sanitizer trees pay dearly
# for each start (about 0.3 s of processor time under AddressSanitizer, its
# allocator and the leak check at exit, against a few milliseconds natively:
# most of their suites' time), so there a program runs in
# NAPSHEEN_SANITIZER_SHARDS processes, each a shard of its cases as gtest
# shards them, and the output of a failed shard names its cases. A program
# whose cases each need a fresh process (the late binding's first lookups)
# says PROCESS_PER_CASE and keeps one process per case everywhere.
#
# Programs whose code under test runs threads (the library called from
# several, the late binding's race, the preview's renderer and server) say
# THREADS: their tests carry the CTest label `threads` instead of `native`,
# and the target `threaded_tests` builds them. The ThreadSanitizer tree builds
# and runs only these: the other programs start no thread of their own, or
# render through the same threads these run already.
include(GoogleTest)
set(NAPSHEEN_SANITIZER_SHARDS 4)

function(napsheen_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "THREADS;PROCESS_PER_CASE" "TEST_PREFIX" "PROPERTIES")
  if(arg_THREADS)
    set(label threads)
    set_property(GLOBAL APPEND PROPERTY NAPSHEEN_THREADED_TESTS ${target})
  else()
    set(label native)
  endif()
  if(NAPSHEEN_SANITIZE AND NOT arg_PROCESS_PER_CASE)
    math(EXPR last "${NAPSHEEN_SANITIZER_SHARDS} - 1")
    foreach(shard RANGE ${last})
      set(name ${arg_TEST_PREFIX}${target}.shard_${shard})
      add_test(NAME ${name} COMMAND ${target})
      set_tests_properties(${name} PROPERTIES LABELS ${label} ${arg_PROPERTIES}
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${NAPSHEEN_SANITIZER_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    gtest_discover_tests(${target} TEST_PREFIX "${arg_TEST_PREFIX}" DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${label} ${arg_PROPERTIES})
  endif()
endfunction()

# After every folder: the target that builds the threaded programs.
function(napsheen_threaded_tests_target)
  get_property(programs GLOBAL PROPERTY NAPSHEEN_THREADED_TESTS)
  add_custom_target(threaded_tests)
  if(programs)
    add_dependencies(threaded_tests ${programs})
  endif()
endfunction()
