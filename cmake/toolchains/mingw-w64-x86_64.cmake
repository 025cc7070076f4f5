# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread model, so std::thread
# and std::mutex work) and a static runtime, so the programs run on a machine without MinGW's DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRAKKEN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRAKKEN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRAKKEN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BRAKKEN_MINGW_TRIPLE}-windres)

# The libraries built for Windows by scripts/windows-deps (OpenCV, yaml-cpp, ...) live in a prefix
# outside the clone; the script knows its path. Without that prefix only the toolchain's own
# libraries are found, which is all the Win32 backend's build needs.
if(NOT BRAKKEN_MINGW_PREFIX)
  if(DEFINED ENV{BRAKKEN_MINGW_PREFIX})
    set(BRAKKEN_MINGW_PREFIX $ENV{BRAKKEN_MINGW_PREFIX})
  else()
    execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../../scripts/windows-deps prefix
                    OUTPUT_VARIABLE BRAKKEN_MINGW_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${BRAKKEN_MINGW_TRIPLE})
if(BRAKKEN_MINGW_PREFIX AND EXISTS ${BRAKKEN_MINGW_PREFIX})
  list(PREPEND CMAKE_FIND_ROOT_PATH ${BRAKKEN_MINGW_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread linked in: nothing to copy beside the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
