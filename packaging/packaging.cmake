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

if(WIN32)
  # ---- HOOK: the Windows zip --------------------------------------------
  # torvelin-VERSION-windows-x86_64.zip holds, side by side at its top:
  # torvelin.exe, README.md, LICENSE, CHANGELOG.md and the manual page as
  # plain text (torvelin.1.txt, rendered on the build machine). Written
  # before the Windows build existed and not yet run: whoever lands that
  # build checks it and removes this note.
  find_program(TORVELIN_GROFF groff REQUIRED)
  set(text_manual ${PROJECT_BINARY_DIR}/torvelin.1.txt)
  add_custom_command(OUTPUT ${text_manual}
    COMMAND ${TORVELIN_GROFF} -man -Tascii -P-c -P-b -P-u ${PROJECT_SOURCE_DIR}/docs/torvelin.1 > ${text_manual}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/torvelin.1
    VERBATIM)
  add_custom_target(torvelin_text_manual ALL DEPENDS ${text_manual})
  install(TARGETS torvelin RUNTIME DESTINATION .)
  install(FILES ${user_papers} ${text_manual} DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME torvelin-${PROJECT_VERSION}-windows-x86_64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  # ---- end of the hook --------------------------------------------------
else()
  install(TARGETS torvelin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${compressed_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${user_papers} packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Needs dpkg-shlibdeps (dpkg-dev); a static program gets no Depends.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

set(CPACK_PACKAGE_NAME torvelin)
set(CPACK_PACKAGE_VENDOR "The Torvelin developers")
set(CPACK_PACKAGE_CONTACT "The Torvelin developers [#torvelin2]")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "report the lap records of a stock-car racing game")
# Debian shows each line indented under the summary; kept under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Run in the installation directory of a 1990s MS-DOS stock-car racing game,"
  "torvelin reads the record file of each of its sixteen tracks, shows the best"
  "lap speeds and the track records as an 80x30, 16-colour terminal screen and"
  "appends the same dated report to torvelin.txt.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
include(CPack)
