# The same cross build with Clang and lld instead of GCC and GNU ld, against
# the MinGW-w64 headers and libraries GCC uses: the sysroot for the C headers
# and import libraries, the posix GCC's folder for its C++ headers,
# libstdc++ and libgcc (Clang would not look there, and without a sysroot it
# would read the build machine's /usr/include). windres still builds the
# resources.
include(${CMAKE_CURRENT_LIST_DIR}/i686-w64-mingw32.cmake)

# Debian 12's folder, else the newest posix GCC's (14-posix on Debian 13).
set(QUILLMERE_MINGW_GCC_FOUND /usr/lib/gcc/i686-w64-mingw32/12-posix)
if(NOT EXISTS ${QUILLMERE_MINGW_GCC_FOUND})
    file(GLOB QUILLMERE_MINGW_GCC_DIRS /usr/lib/gcc/i686-w64-mingw32/*-posix)
    list(SORT QUILLMERE_MINGW_GCC_DIRS COMPARE NATURAL ORDER DESCENDING)
    list(LENGTH QUILLMERE_MINGW_GCC_DIRS QUILLMERE_MINGW_GCC_COUNT)
    if(QUILLMERE_MINGW_GCC_COUNT GREATER 0)
        list(GET QUILLMERE_MINGW_GCC_DIRS 0 QUILLMERE_MINGW_GCC_FOUND)
    endif()
endif()
set(QUILLMERE_MINGW_GCC_DIR ${QUILLMERE_MINGW_GCC_FOUND}
    CACHE PATH "The MinGW-w64 GCC folder with the C++ headers, libstdc++.a and libgcc.a")
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_SYSROOT /usr/i686-w64-mingw32)
set(CMAKE_AR llvm-ar CACHE FILEPATH "")
set(CMAKE_RANLIB llvm-ranlib CACHE FILEPATH "")

set(CMAKE_CXX_FLAGS_INIT "-isystem ${QUILLMERE_MINGW_GCC_DIR}/include/c++ \
-isystem ${QUILLMERE_MINGW_GCC_DIR}/include/c++/i686-w64-mingw32 \
-isystem ${QUILLMERE_MINGW_GCC_DIR}/include/c++/backward")
# The header fields that change how the system runs the program, as GNU ld
# writes them: the lowest system version 4.0 (lld writes 6.0, which Windows
# XP refuses), a 2 MiB stack (lld reserves 1 MiB) and no "terminal server
# aware" flag. GoogleTest needs the posix threads that GCC's driver adds by
# itself.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L${QUILLMERE_MINGW_GCC_DIR} \
-Wl,--major-os-version=4,--minor-os-version=0,--major-subsystem-version=4,--minor-subsystem-version=0 \
-Wl,--stack,0x200000,--disable-tsaware -lpthread")
