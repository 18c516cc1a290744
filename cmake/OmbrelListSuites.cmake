# Run after a test program is built: lists its GoogleTest suites and writes
# one CTest test per suite (the program run with --gtest_filter=Suite.*).
# A suite's cases share one process, so the run does not pay a program
# start-up per case; CTest still runs the suites in parallel.
#   cmake -DEXE=... -DOUT=... -DWORKDIR=... -DENV=... -P OmbrelListSuites.cmake
# ENV: the tests' environment, "|" between its entries.
# Each suite writes GoogleTest's XML report of its cases to
# WORKDIR/gtest-results/<program>/<suite>.xml (scripts/test.sh lists the
# skipped cases from them); one file per suite, as suites of one program run
# at the same time.
string(REPLACE "|" ";" ENV "${ENV}")
foreach(entry IN LISTS ENV)
  if(entry MATCHES "^([^=]+)=(.*)$")
    set(ENV{${CMAKE_MATCH_1}} "${CMAKE_MATCH_2}")
  endif()
endforeach()
# Listing runs no test: a sanitizer build's leak report at its exit (the
# toolkit's own) must not fail the build.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(COMMAND "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc})")
endif()
get_filename_component(exe_name "${EXE}" NAME)
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    # Named after its program too: two programs may hold suites of one name.
    set(name "${exe_name}:${suite}")
    string(REPLACE "/" "." report "${suite}")
    set(report "GTEST_OUTPUT=xml:${WORKDIR}/gtest-results/${exe_name}/${report}.xml")
    string(APPEND content
      "add_test([=[${name}]=] [=[${EXE}]=] [=[--gtest_filter=${suite}.*]=])\n"
      "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [=[${WORKDIR}]=]"
      " ENVIRONMENT [=[${ENV};${report}]=] LABELS [=[${exe_name}]=])\n")
  endif()
endforeach()
file(WRITE "${OUT}.tmp" "${content}")
file(RENAME "${OUT}.tmp" "${OUT}")
