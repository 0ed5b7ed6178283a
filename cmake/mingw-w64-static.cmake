# Included after each project() of a cross-build (see mingw-w64-x86_64.cmake): libraries are
# found as static archives only.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(ZLIB_USE_STATIC_LIBS ON)
