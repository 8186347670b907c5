# Test programs whose code under test runs threads (the library called from
# several, the late binding's race, the preview's renderer and server) carry
# the CTest label `threads` instead of `native`, and the target
# `threaded_tests` builds them. The ThreadSanitizer tree builds and runs only
# these: the other programs start no thread of their own, or render through
# the same threads these run already.
#
#   napsheen_discover_threaded_tests(TARGET [TEST_PREFIX PREFIX])
function(napsheen_discover_threaded_tests target)
  gtest_discover_tests(${target} ${ARGN} PROPERTIES LABELS threads DISCOVERY_TIMEOUT 60)
  set_property(GLOBAL APPEND PROPERTY NAPSHEEN_THREADED_TESTS ${target})
endfunction()

# After every folder: the target that builds them all.
function(napsheen_threaded_tests_target)
  get_property(programs GLOBAL PROPERTY NAPSHEEN_THREADED_TESTS)
  add_custom_target(threaded_tests)
  if(programs)
    add_dependencies(threaded_tests ${programs})
  endif()
endfunction()
