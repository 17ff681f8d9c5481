# The Windows build's SDL2, libpng, minizip and libxlsxwriter, and the speed
# tests' GMP and MPFR:
# static MinGW-w64 libraries built from Debian's source packages by
# scripts/windows-libraries.sh, once, into the cache; zlib is Debian's own
# MinGW package. Their prefixes join the places the cross build looks in.

set(TORVELIN_WINDOWS_LIBRARIES "" CACHE STRING
    "Prefixes of the MinGW-w64 SDL2, libpng, GMP, MPFR, minizip and libxlsxwriter, ';'-separated (empty: built or taken from the cache)")

# A build tree configured when the list named fewer libraries asks again.
list(LENGTH TORVELIN_WINDOWS_LIBRARIES listed)
if(listed LESS 6)
  message(STATUS "SDL2, libpng, GMP, MPFR, minizip and libxlsxwriter for MinGW-w64: scripts/windows-libraries.sh (built once, then cached)")
  execute_process(COMMAND "${PROJECT_SOURCE_DIR}/scripts/windows-libraries.sh"
                  OUTPUT_VARIABLE prefixes OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The MinGW-w64 SDL2, libpng, GMP, MPFR, minizip and libxlsxwriter could not be had (scripts/windows-libraries.sh: ${result}).")
  endif()
  set(TORVELIN_WINDOWS_LIBRARIES "${prefixes}" CACHE STRING
      "Prefixes of the MinGW-w64 SDL2, libpng, GMP, MPFR, minizip and libxlsxwriter, ';'-separated (empty: built or taken from the cache)" FORCE)
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${TORVELIN_WINDOWS_LIBRARIES})
