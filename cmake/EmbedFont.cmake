# The display's glyphs: the 8 x 16 code page 437 font of Debian's console-data
# package (GPL-2), read when the build is configured and built into the program
# as a generated source. The pages are compared pixel for pixel, so this font
# and no other is used; the repository carries no copy of it.

set(TORVELIN_FONT "/usr/share/consolefonts/default8x16.psf.gz" CACHE FILEPATH
    "The 8 x 16 PSF1 console font (256 glyphs, code page 437 order)")

function(torvelin_embed_font output)
  if(NOT EXISTS "${TORVELIN_FONT}")
    message(FATAL_ERROR "The display font ${TORVELIN_FONT} is missing: install the Debian package "
                        "console-data (scripts/install-deps.sh does).")
  endif()
  find_program(TORVELIN_GZIP gzip REQUIRED)
  set(unpacked "${CMAKE_CURRENT_BINARY_DIR}/default8x16.psf")
  execute_process(COMMAND "${TORVELIN_GZIP}" -dc "${TORVELIN_FONT}" OUTPUT_FILE "${unpacked}"
                  RESULT_VARIABLE unpackResult)
  if(NOT unpackResult EQUAL 0)
    message(FATAL_ERROR "The display font ${TORVELIN_FONT} cannot be unpacked (gzip: ${unpackResult}).")
  endif()

  # PSF1: magic 36 04, a mode byte whose bit 0 would mean 512 glyphs, the
  # glyph height; then the glyphs, one byte a pixel row.
  file(READ "${unpacked}" header LIMIT 4 HEX)
  if(NOT header MATCHES "^3604(..)10$" OR NOT CMAKE_MATCH_1 MATCHES "^.[02468ace]$")
    message(FATAL_ERROR "The display font ${TORVELIN_FONT} is not a PSF1 font of 256 glyphs of 8 x 16 "
                        "pixels (header ${header}).")
  endif()
  file(READ "${unpacked}" glyphs OFFSET 4 LIMIT 4096 HEX)
  string(LENGTH "${glyphs}" hexDigits)
  if(NOT hexDigits EQUAL 8192)
    message(FATAL_ERROR "The display font ${TORVELIN_FONT} ends before its 256th glyph.")
  endif()

  # One glyph a line, with its code.
  set(glyphLines "")
  foreach(code RANGE 255)
    math(EXPR start "${code} * 32")
    string(SUBSTRING "${glyphs}" ${start} 32 glyphHex)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " glyphBytes "${glyphHex}")
    string(APPEND glyphLines "    ${glyphBytes}// ${code}\n")
  endforeach()
  string(CONCAT content
         "// Generated from ${TORVELIN_FONT} when the build was configured.\n\n"
         "#include \"vga/vga_font.h\"\n\n"
         "namespace torvelin {\n\n"
         "const std::array<std::uint8_t, vgaFontBytes> vgaFont = {\n${glyphLines}};\n\n"
         "}  // namespace torvelin\n")
  file(CONFIGURE OUTPUT "${output}" CONTENT "${content}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${TORVELIN_FONT}")
endfunction()
