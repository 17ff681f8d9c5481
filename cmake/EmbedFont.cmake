# The display's glyphs: the VGA BIOS 8 x 16 font, the int10_font_16 table of
# DOSBox's src/ints/int10_memory.cpp (GPL-2.0-or-later), read from Debian's
# dosbox source package when the build is configured and built into the
# program as a generated source. The pages are compared pixel for pixel with
# DOSBox's screen, so this font and no other is used; the repository carries no
# copy of it.

set(TORVELIN_FONT_SOURCE "" CACHE FILEPATH
    "DOSBox's src/ints/int10_memory.cpp; empty: fetched from Debian's dosbox source package")

# The file that holds the table: the one named, or the one of Debian's source
# package, fetched into the cache once by scripts/debian-source.sh.
function(torvelin_font_source result)
  if(TORVELIN_FONT_SOURCE)
    set(${result} "${TORVELIN_FONT_SOURCE}" PARENT_SCOPE)
    return()
  endif()
  find_program(TORVELIN_BASH bash REQUIRED)
  execute_process(COMMAND "${TORVELIN_BASH}" "${PROJECT_SOURCE_DIR}/scripts/debian-source.sh" --upstream dosbox
                  OUTPUT_VARIABLE tree ERROR_VARIABLE complaint RESULT_VARIABLE fetchResult
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT fetchResult EQUAL 0)
    message(FATAL_ERROR "The display font's source, Debian's dosbox source package, is missing and "
                        "cannot be fetched (run scripts/install-deps.sh as root once, or name DOSBox's "
                        "src/ints/int10_memory.cpp with -DTORVELIN_FONT_SOURCE=...):\n${complaint}")
  endif()
  set(${result} "${tree}/src/ints/int10_memory.cpp" PARENT_SCOPE)
endfunction()

function(torvelin_embed_font output)
  torvelin_font_source(source)
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "The display font's source ${source} is missing.")
  endif()
  file(READ "${source}" text)
  if(NOT text MATCHES "int10_font_16\\[256 \\* 16\\] = {([^}]*)}")
    message(FATAL_ERROR "The display font's source ${source} holds no table int10_font_16[256 * 16].")
  endif()
  string(REGEX MATCHALL "0x[0-9a-fA-F][0-9a-fA-F]" glyphBytes "${CMAKE_MATCH_1}")
  list(LENGTH glyphBytes byteCount)
  if(NOT byteCount EQUAL 4096)
    message(FATAL_ERROR "The display font's table in ${source} holds ${byteCount} bytes, not 256 glyphs "
                        "of 16.")
  endif()
  # Code 0 is blank in the BIOS font; a table where it is not is another one.
  list(SUBLIST glyphBytes 0 16 blank)
  list(REMOVE_ITEM blank 0x00)
  if(blank)
    message(FATAL_ERROR "The display font's table in ${source} draws something for code 0.")
  endif()

  # One glyph a line, with its code.
  set(glyphLines "")
  foreach(code RANGE 255)
    math(EXPR start "${code} * 16")
    list(SUBLIST glyphBytes ${start} 16 glyph)
    string(TOLOWER "${glyph}" glyph)
    list(JOIN glyph ", " glyph)
    string(APPEND glyphLines "    ${glyph},  // ${code}\n")
  endforeach()
  string(CONCAT content
         "// Generated from the int10_font_16 table of ${source}\n"
         "// (DOSBox, GPL-2.0-or-later) when the build was configured.\n\n"
         "#include \"vga/vga_font.h\"\n\n"
         "namespace torvelin {\n\n"
         "const std::array<std::uint8_t, vgaFontBytes> vgaFont = {\n${glyphLines}};\n\n"
         "}  // namespace torvelin\n")
  file(CONFIGURE OUTPUT "${output}" CONTENT "${content}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
endfunction()
