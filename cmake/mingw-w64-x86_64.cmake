# Cross-build for 64-bit Windows with Debian's mingw-w64 (posix thread model, for std::mutex and
# std::thread), linked fully static so the programs import only Windows system DLLs.
# TOLVANE_WINDOWS_DEPS (cache or environment) names the prefix of the libraries built for
# Windows by scripts/build-windows.sh; it is searched before the mingw sysroot.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(tolvane_triplet x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${tolvane_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${tolvane_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${tolvane_triplet}-windres)
set(CMAKE_ASM_COMPILER ${tolvane_triplet}-gcc-posix)

if(NOT TOLVANE_WINDOWS_DEPS AND DEFINED ENV{TOLVANE_WINDOWS_DEPS})
  set(TOLVANE_WINDOWS_DEPS $ENV{TOLVANE_WINDOWS_DEPS})
endif()
# try_compile projects read this file again; hand them the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TOLVANE_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH ${TOLVANE_WINDOWS_DEPS} /usr/${tolvane_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Only static archives: a .dll.a would make a program need that DLL at run time. The platform
# files set the suffixes after this file, so they are set again after each project().
set(CMAKE_PROJECT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-static.cmake)

# pkg-config sees only the Windows libraries, with their private dependencies for static links.
set(tolvane_pc_dirs ${TOLVANE_WINDOWS_DEPS}/lib/pkgconfig ${TOLVANE_WINDOWS_DEPS}/share/pkgconfig
    /usr/${tolvane_triplet}/lib/pkgconfig)
string(REPLACE ";" ":" tolvane_pc_dirs "${tolvane_pc_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} ${tolvane_pc_dirs})
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_ARGN --static)

set(CMAKE_C_FLAGS_INIT "-DUNICODE -D_UNICODE")
set(CMAKE_CXX_FLAGS_INIT "-DUNICODE -D_UNICODE")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
