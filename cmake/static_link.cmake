# The C++ runtime linked in: the program uses little of it, and loading the
# shared library costs more at start-up than the whole run of one day.
# Release builds link the C library in too, as a position-independent static
# program, so that no dynamic loader resolves symbols at every start. That is
# taken only when such a program links here and its iconv still opens the
# Shift-JIS converter, which glibc loads at run time from its installation.
option(ZARNLT_STATIC "Link Release builds as static-pie programs" ON)
set(ZARNLT_LINK_STATIC_PIE OFF)
if(ZARNLT_STATIC AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT ZARNLT_SANITIZE
   AND NOT CMAKE_CROSSCOMPILING)
  include(CheckCXXSourceRuns)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_runs([[
    #include <iconv.h>
    int main() {
      iconv_t cd = iconv_open("CP932", "UTF-8");
      return cd == reinterpret_cast<iconv_t>(-1) ? 1 : 0;
    }]] ZARNLT_STATIC_PIE_WORKS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  set(ZARNLT_LINK_STATIC_PIE ${ZARNLT_STATIC_PIE_WORKS})
endif()
if(ZARNLT_LINK_STATIC_PIE)
  # Everything is static already; -static-libgcc here would break the program.
  target_link_options(zarnlt PRIVATE -static-pie)
elseif(NOT ZARNLT_SANITIZE)
  target_link_options(zarnlt PRIVATE -static-libstdc++ -static-libgcc)
endif()
