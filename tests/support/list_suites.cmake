# Read at test time (by each test program's include file, see vantrel_add_test): lists the program's
# test suites and writes one test per suite into SUITES_FILE. A suite runs in one process: on this
# kind of machine a process costs as much to start as most tests take to run, and starting one per
# test cost most of the suite's CPU time.
#
# In: TEST_PROGRAM, SUITES_FILE, TEST_WORKING_DIR, TEST_ENVIRONMENT (a list), TEST_TIMEOUT (may be
# empty), SKIPPED_CODE.
function(vantrel_list_suites)
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(COMMAND ${TEST_PROGRAM} --gtest_list_tests
    WORKING_DIRECTORY ${TEST_WORKING_DIR}
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TEST_PROGRAM} could not list its tests (${rc}):\n${listing}\n${errors}")
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(content "")
  foreach(line IN LISTS lines)
    # A suite line is "Name." at the start of the line, maybe followed by a comment (typed tests);
    # the tests of the suite follow, indented.
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_")
        continue()
      endif()
      string(APPEND content
        "add_test([==[${suite}]==] [==[${TEST_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
        " SKIP_RETURN_CODE ${SKIPPED_CODE} ENVIRONMENT [==[${TEST_ENVIRONMENT}]==]")
      if(TEST_TIMEOUT)
        string(APPEND content " TIMEOUT ${TEST_TIMEOUT}")
      endif()
      string(APPEND content ")\n")
    endif()
  endforeach()
  file(WRITE ${SUITES_FILE} "${content}")
endfunction()
