# Run by CTest as it starts (see TestGroups.cmake): lists TEST_BINARY's tests
# and writes GROUPS_FILE, one CTest test a group.

execute_process(COMMAND "${TEST_BINARY}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIRECTORY}"
  TIMEOUT ${LISTING_TIMEOUT}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Cannot list the tests of ${TEST_BINARY} (${result}):\n${listing}${errors}")
endif()

# Lines are "Suite." or "  Test", each perhaps followed by "  # " and the
# parameter's printed value, which is dropped before the lines are split.
string(REGEX REPLACE " *#[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(filters)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite ${CMAKE_MATCH_1})
  elseif(suite MATCHES "^DISABLED_" OR line MATCHES "^  DISABLED_")
    continue()
  elseif(line MATCHES "^  ([^/]+)/")
    list(APPEND filters "${suite}.${CMAKE_MATCH_1}/*")
  elseif(line MATCHES "^  ")
    list(APPEND filters "${suite}.*")
  endif()
endforeach()
list(REMOVE_DUPLICATES filters)

# A group all of whose tests were skipped (gtest passes none) counts as skipped.
set(script "")
foreach(filter IN LISTS filters)
  string(REGEX REPLACE "[./]\\*$" "" name "${filter}")
  string(APPEND script
    "add_test([==[${name}]==] [==[${TEST_BINARY}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES\n"
    "  WORKING_DIRECTORY [==[${TEST_WORKING_DIRECTORY}]==]\n"
    "  ENVIRONMENT [==[${TEST_ENVIRONMENT}]==]\n"
    "  SKIP_REGULAR_EXPRESSION [==[\\[  PASSED  \\] 0 tests\\.]==])\n")
endforeach()
file(WRITE "${GROUPS_FILE}" "${script}")
