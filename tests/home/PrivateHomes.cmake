# Every CTest test runs in a private home: add_test, for every test below tests/, starts the test
# through in-private-home.sh, which gives it HOME and the XDG folders (config, cache, data, state,
# and a 0700 runtime folder) of its own, made afresh at its start, and a session bus of its own,
# and fails it when it changed what the app, Qt and the app's services write in the real home. The homes are <build>/test-homes/<test>/, left for inspection after a run.
# No property can undo this later, as the command is the test's own.
#
# Only the add_test(NAME <name> COMMAND <command> ...) form is accepted. A command naming an
# executable target runs that target's file, as add_test itself does.
set(ORBEL_PRIVATE_HOME_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/in-private-home.sh)

function(add_test)
  cmake_parse_arguments(ARG "COMMAND_EXPAND_LISTS" "NAME;WORKING_DIRECTORY" "COMMAND;CONFIGURATIONS"
    ${ARGV})
  if(NOT ARG_NAME OR NOT ARG_COMMAND)
    message(FATAL_ERROR "add_test: use add_test(NAME <name> COMMAND <command> ...) in tests/")
  endif()
  list(POP_FRONT ARG_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  set(options "")
  if(ARG_WORKING_DIRECTORY)
    list(APPEND options WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
  endif()
  if(ARG_CONFIGURATIONS)
    list(APPEND options CONFIGURATIONS ${ARG_CONFIGURATIONS})
  endif()
  if(ARG_COMMAND_EXPAND_LISTS)
    list(APPEND options COMMAND_EXPAND_LISTS)
  endif()
  _add_test(NAME ${ARG_NAME} ${options}
    COMMAND ${ORBEL_PRIVATE_HOME_LAUNCHER} ${CMAKE_BINARY_DIR}/test-homes/${ARG_NAME} ${program}
            ${ARG_COMMAND})
endfunction()
