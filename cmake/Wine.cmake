# The mingw-w64 cross build runs its programs under Wine: the build's own step (the simulator
# exporting its template pack) in a Wine prefix of the build folder without a display; the tests
# in one Wine session per test run, with its own prefix and X display, which the test
# win32.wine_start sets up and win32.wine_stop ends (fixture "wine").
find_program(BRAKKEN_WINE wine)
if(NOT BRAKKEN_WINE)
  message(FATAL_ERROR "wine not found: the cross build's programs run under Wine (scripts/setup installs it)")
endif()
set(BRAKKEN_WINE_SESSION ${CMAKE_BINARY_DIR}/wine-session)
set(BRAKKEN_WINE_TEST_EMULATOR ${PROJECT_SOURCE_DIR}/tests/win32/wine/wine_run.sh ${BRAKKEN_WINE_SESSION})
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/wine/wine_tool.sh ${CMAKE_BINARY_DIR}/wine-tool-prefix)
