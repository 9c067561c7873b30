# orbel_optimised_check(<test> [TARGETS <targets...>])
# Marks a CTest test as one that sanitizers disturb (label "optimised"): scripts/test runs it on
# the release build only, and skips it on the sanitizer build. TARGETS are what it runs; they join
# the target orbel_optimised_checks, which is all the release build of CI compiles. Call it in
# the folder that adds the test.
add_custom_target(orbel_optimised_checks)
function(orbel_optimised_check test)
  cmake_parse_arguments(ARG "" "" "TARGETS" ${ARGN})
  set_property(TEST ${test} APPEND PROPERTY LABELS optimised)
  if(ARG_TARGETS)
    add_dependencies(orbel_optimised_checks ${ARG_TARGETS})
  endif()
endfunction()

# orbel_optimised_only(<targets...>)
# Programs only an optimised build runs: an optimised check's own program, and the benchmarks and
# measurements, whose figures mean something only there. orbel_optimised_checks builds them (so
# CI compiles them), and a sanitizer build leaves them out of its default build.
function(orbel_optimised_only)
  add_dependencies(orbel_optimised_checks ${ARGN})
  if(ORBEL_SANITIZE)
    set_target_properties(${ARGN} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  endif()
endfunction()
