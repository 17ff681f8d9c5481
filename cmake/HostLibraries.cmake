# The statically linked Linux program's libxlsxwriter: a static library
# built from Debian's source package by scripts/host-libraries.sh, once, into
# the cache, since Debian ships only the shared one. Its prefix joins the
# places the build looks in.

set(TORVELIN_HOST_LIBRARIES "" CACHE STRING
    "Prefix of the static libxlsxwriter (empty: built or taken from the cache)")

if(NOT TORVELIN_HOST_LIBRARIES)
  message(STATUS "A static libxlsxwriter: scripts/host-libraries.sh (built once, then cached)")
  execute_process(COMMAND "${PROJECT_SOURCE_DIR}/scripts/host-libraries.sh"
                  OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The static libxlsxwriter could not be had (scripts/host-libraries.sh: ${result}).")
  endif()
  set(TORVELIN_HOST_LIBRARIES "${prefix}" CACHE STRING
      "Prefix of the static libxlsxwriter (empty: built or taken from the cache)" FORCE)
endif()
list(APPEND CMAKE_PREFIX_PATH ${TORVELIN_HOST_LIBRARIES})
