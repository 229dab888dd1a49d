# The tests (ZARNLT_TESTS) and the benchmarks (ZARNLT_BENCH).

if(ZARNLT_TESTS)
  enable_testing()
  find_package(GTest)
  if(NOT GTest_FOUND)
    message(FATAL_ERROR "The tests need GoogleTest: install the package libgtest-dev (Debian, Ubuntu)")
  endif()
  file(GLOB ZARNLT_TEST_SOURCES CONFIGURE_DEPENDS tests/*/*.cpp)
  add_executable(zarnlt_tests ${ZARNLT_TEST_SOURCES})
  target_link_libraries(zarnlt_tests PRIVATE zarnlt_core GTest::gtest GTest::gtest_main)
  target_compile_definitions(zarnlt_tests PRIVATE ZARNLT_BINARY="$<TARGET_FILE:zarnlt>")
  target_compile_definitions(zarnlt_tests PRIVATE ZARNLT_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  # Published values the tests compare with (tests/data/reference/README.md).
  target_compile_definitions(zarnlt_tests PRIVATE ZARNLT_REFERENCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data/reference")
  add_dependencies(zarnlt_tests zarnlt)
  include(GoogleTest)
  gtest_discover_tests(zarnlt_tests DISCOVERY_TIMEOUT 60)
  # Whole-program checks: command lines with their expected output and status.
  # Every include under src/ looks down the layers, or is on the allowlist.
  add_test(NAME layers COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/layers/check_layers_test.sh
           ${CMAKE_CURRENT_SOURCE_DIR})
  add_test(NAME cli COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/cli/run_cli.sh $<TARGET_FILE:zarnlt>
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests/cli)
  # Tables of command lines with the day numbers they print.
  add_test(NAME cli_days COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/cli/run_days.sh $<TARGET_FILE:zarnlt>)
  # Tables of command lines with the one line each prints.
  add_test(NAME cli_lines COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/cli/run_lines.sh $<TARGET_FILE:zarnlt>)
  # Settings written into a copy of the program, run after each step.
  add_test(NAME cli_program_file COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/cli/program_file.sh $<TARGET_FILE:zarnlt>)
  # Resource and comment files: chains of loads, long files, files that are
  # not regular, quotes, long lines, the encoding test, date operands.
  add_test(NAME cli_file_reading COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/cli/file_reading.sh $<TARGET_FILE:zarnlt>)
  # A comment file of 64 MiB within four times its size, and a message and
  # status 1 when memory runs out.
  add_test(NAME cli_comment_memory COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/cli/comment_memory.sh $<TARGET_FILE:zarnlt>)
  # The holiday rule generator refuses rows that do not read cleanly.
  add_test(NAME holiday_rules COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/data/holiday_rules_test.sh
           $<TARGET_FILE:gen_holiday_rules> ${CMAKE_CURRENT_SOURCE_DIR}/data/holidays.tsv)
  # The usage summary names what a new user looks for; the zone of the u
  # column is TZ as written, unset the system's own.
  add_test(NAME cli_help_output COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/cli/help_output.sh $<TARGET_FILE:zarnlt>)
  # Edits to the comment file in the middle of a run.
  add_test(NAME cli_comment_edits COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/cli/comment_edits.sh $<TARGET_FILE:zarnlt>)
  # Page limits and repeats that must end by themselves within a second.
  add_test(NAME cli_page_limits COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/cli/page_limits.sh $<TARGET_FILE:zarnlt>)
  # The record formats read back by real readers, with their byte rules.
  add_test(NAME cli_record_formats COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/cli/record_formats.sh $<TARGET_FILE:zarnlt>)
  # The sky against a second ephemeris (PyEphem); skipped only without it.
  add_test(NAME sky_ephem COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/sky/ephem_check.sh $<TARGET_FILE:zarnlt_tests>)
  set_tests_properties(sky_ephem PROPERTIES SKIP_RETURN_CODE 77)
  # The HTML pages: a strict HTML5 parser and a headless browser, with a
  # time limit of its own around each browser run.
  add_test(NAME cli_html_pages COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/cli/html_pages.sh $<TARGET_FILE:zarnlt>)
  set_tests_properties(cli_html_pages PROPERTIES TIMEOUT 600)
  # The test command's check of its prerequisites, on machines faked by PATH.
  add_test(NAME prerequisites COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/cli/prerequisites.sh)
endif()

if(ZARNLT_TESTS)
  # The examples of README.md and of the manual's EXAMPLES run as shown;
  # the check itself must notice a changed output.
  add_test(NAME docs COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/doc_test.sh $<TARGET_FILE:zarnlt>
           README.md doc/zarnlt.1 WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  add_test(NAME docs_notice_change COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/doc_test.sh --changed
           $<TARGET_FILE:zarnlt> README.md doc/zarnlt.1 WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  # The pages in the source tree are the ones the build writes, and lint clean.
  add_test(NAME man_current COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/man_current.sh ${ZARNLT_MAN}
           ${CMAKE_CURRENT_SOURCE_DIR}/doc/zarnlt.1)
  add_test(NAME man_current_settings COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/man_current.sh ${ZARNLT_MAN5}
           ${CMAKE_CURRENT_SOURCE_DIR}/doc/zarnlt-settings.5)
  add_test(NAME man_lint COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/man_lint.sh ${ZARNLT_MAN})
  add_test(NAME man_lint_settings COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/man_lint.sh ${ZARNLT_MAN5})
  # The manual's DIAGNOSTICS list every message of the program, and no other.
  add_test(NAME diagnostics COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/diagnostics_test.sh
           ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/doc/zarnlt.1)
  add_test(NAME diagnostics_notice_change COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/diagnostics_test.sh
           --self-check ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/doc/zarnlt.1)
  # The computed 旧暦 and the solar terms of 1873 to 2100 against PyEphem
  # (Debian python3-ephem, which the test command installs), and the
  # computed months against their digest in data/.
  add_test(NAME kyureki_reference COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/sky/kyureki_reference.py
           $<TARGET_FILE:zarnlt> ${CMAKE_CURRENT_SOURCE_DIR}/data/kyureki-digest.tsv
           ${CMAKE_CURRENT_SOURCE_DIR}/doc/zarnlt.1)
  set_tests_properties(kyureki_reference PROPERTIES SKIP_RETURN_CODE 77)
  # cmake --install into a fresh prefix gives a working program and the page.
  add_test(NAME install COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/install_test.sh ${CMAKE_CURRENT_BINARY_DIR})
endif()

if(ZARNLT_BENCH)
  find_package(benchmark)
  if(NOT benchmark_FOUND)
    message(FATAL_ERROR "The benchmarks need Google Benchmark: install the package libbenchmark-dev (Debian, Ubuntu)")
  endif()
  file(GLOB ZARNLT_BENCH_SOURCES CONFIGURE_DEPENDS bench/*.cpp)
  add_executable(zarnlt_bench ${ZARNLT_BENCH_SOURCES})
  target_link_libraries(zarnlt_bench PRIVATE zarnlt_core benchmark::benchmark benchmark::benchmark_main)
  # The whole runs start the program built here (or $ZARNLT_PROGRAM).
  target_compile_definitions(zarnlt_bench PRIVATE ZARNLT_BINARY="$<TARGET_FILE:zarnlt>")
  add_dependencies(zarnlt_bench zarnlt)
endif()
