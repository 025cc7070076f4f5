# Warnings on for the project's own targets; third-party headers come in as system headers.
function(brakken_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /utf-8 /permissive-)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                              -Wold-style-cast -Wcast-align -Woverloaded-virtual)
  endif()
endfunction()

# brakken_library(NAME SOURCES... [DEPS ...]): one static library per unit folder.
function(brakken_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  brakken_warnings(${name})
endfunction()

# brakken_avx2_loops(TARGET [CONTRACT] SOURCES ...): the AVX2 builds of a unit's headers of
# loops (core/vector_code.hpp), on x86-64 only, where BRAKKEN_AVX2_BUILDS then tells the unit
# that they exist. CONTRACT lets the compiler fuse multiplies and adds (different rounding from
# the generic build); without it both builds give the same numbers.
function(brakken_avx2_loops target)
  cmake_parse_arguments(ARG "CONTRACT" "" "SOURCES" ${ARGN})
  if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    return()
  endif()
  target_sources(${target} PRIVATE ${ARG_SOURCES})
  target_compile_definitions(${target} PRIVATE BRAKKEN_AVX2_BUILDS)
  if(MSVC)
    set(options /arch:AVX2)
    if(ARG_CONTRACT)
      list(APPEND options /fp:contract)
    endif()
  else()
    set(options -mavx2 -mfma -fno-math-errno -fno-trapping-math "$<$<NOT:$<CONFIG:Debug>>:-O3>")
    if(ARG_CONTRACT)
      list(APPEND options -ffp-contract=fast)
    else()
      list(APPEND options -ffp-contract=off)
    endif()
  endif()
  set_source_files_properties(${ARG_SOURCES} PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()

# brakken_test(NAME SOURCES... [DEPS ...] [LABELS ...] [PROPERTIES name value ...]
#              [WINE_CASES gtest-filter]): a GoogleTest program registered with CTest; PROPERTIES
# are further CTest properties of every test in it. WINE_CASES, when given, is the GoogleTest
# filter of the cases the cross build runs under Wine (the CMakeLists giving it says why the
# rest are left to the Linux run); without it every case runs there too.
function(brakken_test name)
  cmake_parse_arguments(ARG "" "WINE_CASES" "SOURCES;DEPS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  brakken_warnings(${name})
  set(props ENVIRONMENT "BRAKKEN_DATA_DIR=${BRAKKEN_DATA_OUT}")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  list(APPEND props ${ARG_PROPERTIES})
  if(CMAKE_CROSSCOMPILING)
    # Under Wine every start of a program costs a second or more: the program runs once, all its
    # tests in that one start, in the test run's Wine session.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${BRAKKEN_WINE_TEST_EMULATOR}")
    if(ARG_WINE_CASES)
      add_test(NAME ${name} COMMAND ${name} --gtest_filter=${ARG_WINE_CASES})
    else()
      add_test(NAME ${name} COMMAND ${name})
    endif()
    # The time-out only catches a hung program: the whole program's cases run in it, a few times
    # slower than on Linux (Wine's heap gives large blocks back to the system at once, so every
    # large picture buffer is faulted in afresh).
    set_tests_properties(${name} PROPERTIES ${props} FIXTURES_REQUIRED wine TIMEOUT 1800)
    set_property(TEST ${name} APPEND PROPERTY LABELS wine)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  endif()
endfunction()
