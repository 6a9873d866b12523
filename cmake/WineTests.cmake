# Tests of the cross build that run Windows programs under Wine, all in the
# build's own prefix (build/<preset>/wine-prefix).
#
# quillmere_wine_test(NAME name COMMAND command... [TIMEOUT seconds]
#                     [WORKING_DIRECTORY folder])
#
#   Adds the test `name`. A command whose first word is a target runs under
#   scripts/wine-run (CMake puts the cross-compiling emulator in front of a
#   target). A script on the build machine is named by its interpreter's path
#   and starts the Windows programs itself, through ${QUILLMERE_WINE_RUN}:
#
#     quillmere_wine_test(NAME core_tests_under_wine COMMAND core_tests --gtest_brief=1)
#     quillmere_wine_test(NAME report_reference
#         COMMAND ${Python3_EXECUTABLE} report_reference.py 1000 2
#             ${QUILLMERE_WINE_RUN} $<TARGET_FILE:print_reports>)
#
#   (never `COMMAND Python3::Interpreter ...`: that is a target too, and Wine
#   would be asked to run the interpreter.) The test gets the prefix in
#   QUILLMERE_WINEPREFIX, a timeout of 300 seconds unless given, and the
#   fixture wine_prefix: its set-up makes the prefix and leaves the prefix's
#   Wine server running with Wine's services started
#   (cmake/wine_fixture.sh), so each Windows program starts at once instead
#   of after seconds; its clean-up stops the server. More environment goes on
#   with set_property(TEST name APPEND PROPERTY ENVIRONMENT ...).

# For every folder that includes this file; the tests and the function below
# are defined once.
set(QUILLMERE_WINE_RUN ${PROJECT_SOURCE_DIR}/scripts/wine-run)
include_guard(GLOBAL)

find_program(QUILLMERE_BASH bash REQUIRED)

add_test(NAME wine_prefix_setup
    COMMAND ${QUILLMERE_BASH} ${CMAKE_CURRENT_LIST_DIR}/wine_fixture.sh setup
        ${CMAKE_BINARY_DIR}/wine-prefix.log)
add_test(NAME wine_prefix_cleanup
    COMMAND ${QUILLMERE_BASH} ${CMAKE_CURRENT_LIST_DIR}/wine_fixture.sh cleanup)
set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 180)
set_tests_properties(wine_prefix_cleanup PROPERTIES FIXTURES_CLEANUP wine_prefix TIMEOUT 60)
set_tests_properties(wine_prefix_setup wine_prefix_cleanup PROPERTIES
    ENVIRONMENT QUILLMERE_WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix)

function(quillmere_wine_test)
    cmake_parse_arguments(PARSE_ARGV 0 test "" "NAME;TIMEOUT;WORKING_DIRECTORY" "COMMAND")
    if(NOT test_NAME OR NOT test_COMMAND OR test_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "quillmere_wine_test(NAME name COMMAND command... "
                            "[TIMEOUT seconds] [WORKING_DIRECTORY folder])")
    endif()
    if(NOT test_TIMEOUT)
        set(test_TIMEOUT 300)
    endif()
    if(test_WORKING_DIRECTORY)
        set(test_WORKING_DIRECTORY WORKING_DIRECTORY ${test_WORKING_DIRECTORY})
    endif()
    add_test(NAME ${test_NAME} COMMAND ${test_COMMAND} ${test_WORKING_DIRECTORY})
    set_tests_properties(${test_NAME} PROPERTIES
        FIXTURES_REQUIRED wine_prefix
        TIMEOUT ${test_TIMEOUT}
        ENVIRONMENT QUILLMERE_WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix)
endfunction()
