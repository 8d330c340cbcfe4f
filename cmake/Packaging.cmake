# Installation into the standard places, and the Debian package.
#
#   <prefix>/bin/vornel                      the program (vornel-demo stays in the build)
#   <libdir>/vornel/vornel-wayland.so        its Wayland part, loaded on Wayland only
#   <prefix>/share/vornel/                   its data: settings, macro libraries, skins
#   <prefix>/share/applications, metainfo, icons/hicolor, doc/vornel
#   <prefix>/share/man/man1/vornel.1.gz      the manual page
# and the parts for the session, placed by the prefix given at install time
# (cmake --install --prefix may differ from the configured one), see
# cmake/InstallSessionParts.cmake:
#   the udev rule 70-vornel.rules            access for the user at the seat, start on plug
#   the user unit vornel.service             the user service the rule asks for, and its
#                                            link in graphical-session.target.wants
include(GNUInstallDirs)

pkg_get_variable(VORNEL_UDEV_DIR udev udevdir)
if(NOT VORNEL_UDEV_DIR)
  set(VORNEL_UDEV_DIR /lib/udev)
endif()

install(TARGETS vornel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vornel_wayland LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vornel)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vornel
        PATTERN .keep EXCLUDE)
install(CODE "set(VORNEL_PACKAGING_DIR \"${CMAKE_SOURCE_DIR}/packaging\")
set(VORNEL_BUILD_DIR \"${CMAKE_BINARY_DIR}\")
set(VORNEL_SYSTEM_UDEV_DIR \"${VORNEL_UDEV_DIR}\")
set(VORNEL_BIN_SUBDIR \"${CMAKE_INSTALL_BINDIR}\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallSessionParts.cmake)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vornel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vornel.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The program icon, which the window reads from its skin, also in the theme.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/skins/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The manual page, compressed as Debian wants it (no name or time stamp inside).
set(VORNEL_MANPAGE_GZ ${CMAKE_BINARY_DIR}/vornel.1.gz)
add_custom_command(OUTPUT ${VORNEL_MANPAGE_GZ}
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/vornel.1 > ${VORNEL_MANPAGE_GZ}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/vornel.1)
add_custom_target(vornel_manpage ALL DEPENDS ${VORNEL_MANPAGE_GZ})
install(FILES ${VORNEL_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian wants the copyright and a compressed changelog in the doc folder.
set(VORNEL_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${VORNEL_CHANGELOG_GZ}
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${VORNEL_CHANGELOG_GZ}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
add_custom_target(vornel_changelog ALL DEPENDS ${VORNEL_CHANGELOG_GZ})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${VORNEL_CHANGELOG_GZ} ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Vornel developers <developers@vornel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "companion program of the Vornel USB gaming mouse")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Keeps five profiles of the mouse (button functions, DPI stages, LED mode,
pointer and wheel speed, report rate, rapid-fire time) and sends the active
one to it; records, edits and plays keyboard macros through the mouse; runs
while the mouse is plugged in, in English or Chinese.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The X11 and Wayland platform plugins, the two fonts the skin's captions are
# drawn in, and GIO, which the program loads itself on GNOME.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland, fonts-liberation2, fonts-arphic-uming, libglib2.0-0")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# After installing: udev applies the rule to a mouse that is already plugged in.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Only the program: the tests, benchmarks and generators are not installed.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
include(CPack)
