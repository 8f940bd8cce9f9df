# Cross build for 64-bit Windows with Debian's mingw-w64.
# The -posix compilers: the default win32 thread model has no std::thread or std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VESKORA_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${VESKORA_MINGW_TRIPLE}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${VESKORA_MINGW_TRIPLE}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${VESKORA_MINGW_TRIPLE}-windres)

# Look for target libraries and headers only in the mingw sysroot, never in the host's /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${VESKORA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: no libstdc++, libgcc or winpthread DLLs to ship.
# --allow-multiple-definition: in C++23 mingw's <typeinfo> makes type_info::operator== inline, and an
# unoptimised object's copy then collides with the one in the static libstdc++ (GCC PR 110572, fixed
# after GCC 12). Both are the same function; the Linux build still catches duplicates in our own code.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--allow-multiple-definition")

# Lets ctest start the .exe files under wine.
find_program(VESKORA_WINE NAMES wine64 wine)
if(VESKORA_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VESKORA_WINE})
endif()
