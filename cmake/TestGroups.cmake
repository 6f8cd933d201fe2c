# CTest runs a test binary's tests a group to a process: a whole suite, or one
# value-parameterised test with all its values. A process of its own for each
# test costs about a third of a second under the sanitizers (loading Mesa,
# SDL and OpenAL, the leak scan at exit), more than most tests themselves:
# groups take more than half off the suite's time on two cores. A suite's tests
# already pass in one process, as the binary runs them by hand, and a
# parameterised test's values are kept together rather than its whole suite
# because the stage tables load every stage's pictures, which Mesa's no-op
# driver never gives back.
#
# The groups are listed when CTest starts, from the binary as it was built.
set(TESSERA_LIST_TEST_GROUPS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ListTestGroups.cmake)

# tessera_add_test_groups(target WORKING_DIRECTORY dir LISTING_TIMEOUT seconds
#                         [ENVIRONMENT NAME=value...])
function(tessera_add_test_groups target)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY;LISTING_TIMEOUT" "ENVIRONMENT" ${ARGN})
  set(binary "$<TARGET_FILE:${target}>")
  set(groups_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  string(CONCAT content
    "if(EXISTS \"${binary}\")\n"
    "  if(NOT EXISTS \"${groups_file}\" OR\n"
    "     NOT \"${groups_file}\" IS_NEWER_THAN \"${binary}\" OR\n"
    "     NOT \"${groups_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    set(TEST_BINARY [==[${binary}]==])\n"
    "    set(TEST_WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==])\n"
    "    set(TEST_ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])\n"
    "    set(LISTING_TIMEOUT ${ARG_LISTING_TIMEOUT})\n"
    "    set(GROUPS_FILE [==[${groups_file}]==])\n"
    "    include([==[${TESSERA_LIST_TEST_GROUPS_SCRIPT}]==])\n"
    "  endif()\n"
    "  include(\"${groups_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT ${include_file} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
