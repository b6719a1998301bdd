# What `cmake --install` puts where, in two components that are the two
# Debian packages (debian/*.install): cli, the command line and its
# thumbnail module, nothing of Qt, for servers (lumenfold-cli); and window,
# the window (lumenfold). The window does not run lumenfold-cli: both link
# the same core, so neither package needs the other. The packages' names,
# dependencies and descriptions are in debian/control alone; debhelper adds
# the copyright file and the changelog, and compresses the man pages.

set(dist ${PROJECT_SOURCE_DIR}/dist)
install(FILES ${dist}/lumenfold-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)

if(LUMENFOLD_BUILD_GUI)
  install(FILES ${dist}/lumenfold.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT window)
  # The window program in the desktop's menus and in software centres, with
  # its icon in every size the icon theme asks for.
  install(FILES ${dist}/lumenfold.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    COMPONENT window)
  install(FILES ${dist}/lumenfold.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
    COMPONENT window)
  foreach(size 16 32 48 64 128 256)
    install(FILES resources/icons/hicolor/${size}x${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME lumenfold.png COMPONENT window)
  endforeach()
endif()
