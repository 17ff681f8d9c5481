# SPDX-License-Identifier: GPL-2.0-or-later
# The rooms of src/ in rank order, as src/rooms.txt lists them; the layering
# test reads the same file.
function(torvelin_rooms out)
  set(list_file ${PROJECT_SOURCE_DIR}/src/rooms.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  # Read whole and matched, not split into lines: a room's purpose may hold
  # a semicolon, which a CMake list would take for a separator.
  file(READ ${list_file} text)
  string(REGEX MATCHALL "(^|\n)[0-9]+ [a-z_]+" entries "${text}")
  set(rooms "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\n?[0-9]+ " "" room "${entry}")
    list(APPEND rooms ${room})
  endforeach()
  if(NOT rooms)
    message(FATAL_ERROR "${list_file} lists no rooms")
  endif()
  set(${out} ${rooms} PARENT_SCOPE)
endfunction()
