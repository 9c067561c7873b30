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
