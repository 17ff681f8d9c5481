# What every target of the browser build shares.

# Exceptions carry every failure: emscripten's default would end the program
# at the first throw.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The C++ library lacks <source_location>; the fuzz build's stand-in, found
# through an include directory of its own, serves here as well.
include_directories(SYSTEM ${CMAKE_CURRENT_LIST_DIR}/emscripten/include)

# zlib, libpng and minizip for WebAssembly, and the speed tests' GMP and MPFR: built
# from Debian's source packages by scripts/web-libraries.sh, once, into the
# cache. Emscripten's own ports of them would be downloaded; these are the
# releases the Linux build links, so the page images come out the same.
set(TORVELIN_WEB_LIBRARIES "" CACHE STRING
    "Prefixes of the WebAssembly zlib, libpng, GMP, MPFR and minizip, ';'-separated (empty: built or taken from the cache)")
# A build tree configured when the list named fewer libraries asks again.
list(LENGTH TORVELIN_WEB_LIBRARIES listed)
if(listed LESS 5)
  message(STATUS "zlib, libpng, GMP, MPFR and minizip for WebAssembly: scripts/web-libraries.sh (built once, then cached)")
  execute_process(COMMAND "${PROJECT_SOURCE_DIR}/scripts/web-libraries.sh"
                  OUTPUT_VARIABLE prefixes OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The WebAssembly zlib, libpng, GMP, MPFR and minizip could not be had (scripts/web-libraries.sh: ${result}).")
  endif()
  set(TORVELIN_WEB_LIBRARIES "${prefixes}" CACHE STRING
      "Prefixes of the WebAssembly zlib, libpng, GMP, MPFR and minizip, ';'-separated (empty: built or taken from the cache)" FORCE)
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${TORVELIN_WEB_LIBRARIES})
