# What a package carries and how CPack makes it. The same install rules serve
# `cmake --install` and the packages, so the two never disagree.

# Debian keeps manual pages compressed; man reads them so from any prefix.
find_program(TORVELIN_GZIP gzip REQUIRED)
set(compressed_manual ${PROJECT_BINARY_DIR}/torvelin.1.gz)
add_custom_command(OUTPUT ${compressed_manual}
  COMMAND ${TORVELIN_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/docs/torvelin.1 > ${compressed_manual}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/torvelin.1
  VERBATIM)
add_custom_target(torvelin_manual ALL DEPENDS ${compressed_manual})

set(user_papers README.md LICENSE CHANGELOG.md)
list(TRANSFORM user_papers PREPEND ${PROJECT_SOURCE_DIR}/)
# The README's guides and pictures go beside it as docs/, as in the source
# tree, so that its links hold where it is installed.
file(GLOB user_guides CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
set(user_pictures ${PROJECT_SOURCE_DIR}/docs/pages ${PROJECT_SOURCE_DIR}/docs/charts)

if(WIN32)
  # torvelin-VERSION-windows-x86_64.zip holds, side by side at its top, to
  # be unpacked into the game's folder: torvelin.exe, torvelin-vga.exe and
  # the texts made in packaging/windows, each with CR LF line ends.
  install(TARGETS torvelin RUNTIME DESTINATION .)
  if(TARGET torvelin-vga)
    install(TARGETS torvelin-vga RUNTIME DESTINATION .)
  endif()
  install(FILES ${TORVELIN_WINDOWS_ZIP_TEXTS} DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME torvelin-${PROJECT_VERSION}-windows-x86_64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  # Two packages: torvelin, static and needing nothing, for a terminal (a
  # server, a session over SSH); torvelin-vga, the window, which needs SDL2
  # and a display, so that only those who want the window get SDL2 and the
  # display's libraries. `cmake --install` installs both.
  set(compressed_changelog ${PROJECT_BINARY_DIR}/changelog.Debian.gz)
  add_custom_command(OUTPUT ${compressed_changelog}
    COMMAND ${TORVELIN_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian > ${compressed_changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian
    VERBATIM)
  add_custom_target(torvelin_debian_changelog ALL DEPENDS ${compressed_changelog})
  set(debian_papers ${PROJECT_SOURCE_DIR}/packaging/copyright ${compressed_changelog})

  install(TARGETS torvelin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT terminal)
  install(FILES ${compressed_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT terminal)
  install(FILES ${user_papers} ${debian_papers} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/torvelin
          COMPONENT terminal)
  install(FILES ${user_guides} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/torvelin/docs COMPONENT terminal)
  install(DIRECTORY ${user_pictures} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/torvelin/docs COMPONENT terminal
          FILES_MATCHING PATTERN *.png)
  # The static link is deliberate; the overrides say why.
  install(FILES packaging/torvelin.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME torvelin COMPONENT terminal)
  set(CPACK_COMPONENTS_ALL terminal)
  if(TARGET torvelin-vga)
    install(TARGETS torvelin-vga RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
    # torvelin(1) covers both programs.
    file(CREATE_LINK torvelin.1.gz ${PROJECT_BINARY_DIR}/torvelin-vga.1.gz SYMBOLIC)
    install(FILES ${PROJECT_BINARY_DIR}/torvelin-vga.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT window)
    install(FILES ${debian_papers} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/torvelin-vga COMPONENT window)
    list(APPEND CPACK_COMPONENTS_ALL window)
  endif()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  # A tool for a game, not a game: games go to /usr/games.
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Needs dpkg-shlibdeps (dpkg-dev): the window's package depends on SDL2's
  # runtime package (libsdl2-2.0-0) this way; the static program gets none.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_TERMINAL_PACKAGE_NAME torvelin)
  set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME torvelin-vga)
  # The window's manual page is torvelin's.
  set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "torvelin (= ${PROJECT_VERSION}-1)")
  # Each package's first line is its summary.
  string(JOIN "\n" CPACK_COMPONENT_TERMINAL_DESCRIPTION
    "report the lap records of a stock-car racing game"
    "Run in the installation directory of a 1990s MS-DOS stock-car racing game,"
    "torvelin reads the record file of each of its sixteen tracks, shows the best"
    "lap speeds and the track records as an 80x30, 16-colour terminal screen and"
    "appends the same dated report to torvelin.txt.")
  string(JOIN "\n" CPACK_COMPONENT_WINDOW_DESCRIPTION
    "report the lap records of a stock-car racing game in a window"
    "torvelin-vga runs the report of torvelin in a window of its own that shows"
    "the 640x480 VGA page as the game's machine showed it, in the VGA font and"
    "palette, scaled by a whole number, with the DOS keys.")
endif()

set(CPACK_PACKAGE_NAME torvelin)
set(CPACK_PACKAGE_VENDOR "The Torvelin developers")
# The project's own name and the address the README gives.
set(CPACK_PACKAGE_CONTACT "The Torvelin developers <maintainers@users.noreply.c-seed-aaf5f6ad.example>")
if(WIN32)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "report the lap records of a stock-car racing game")
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
include(CPack)
