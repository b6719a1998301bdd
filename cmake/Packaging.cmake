# What `cmake --install` puts where, and the two .debs that CPack makes of
# it: lumenfold-cli (the command line and its thumbnail module, nothing of
# Qt, for servers) and lumenfold (the window). The window does not run
# lumenfold-cli: both link the same core, so neither package needs the other.

# Debian's way with man pages and changelogs: compressed, with neither name
# nor time in the gzip header, so that a rebuild makes the same bytes.
function(lumenfold_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  list(APPEND lumenfold_gzipped ${output})
  set(lumenfold_gzipped ${lumenfold_gzipped} PARENT_SCOPE)
endfunction()

set(dist ${PROJECT_SOURCE_DIR}/dist)
set(gz ${PROJECT_BINARY_DIR}/dist)
file(MAKE_DIRECTORY ${gz})
lumenfold_gzip(${dist}/changelog ${gz}/changelog.gz)
lumenfold_gzip(${dist}/lumenfold-cli.1 ${gz}/lumenfold-cli.1.gz)
if(LUMENFOLD_BUILD_GUI)
  lumenfold_gzip(${dist}/lumenfold.1 ${gz}/lumenfold.1.gz)
endif()
add_custom_target(lumenfold_dist_gz ALL DEPENDS ${lumenfold_gzipped})

# Every package carries its licences (a machine-readable copyright file) and
# the changelog in its own documentation folder.
function(lumenfold_package_docs component package)
  set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package})
  install(FILES ${dist}/copyright/${package} DESTINATION ${doc} RENAME copyright
    COMPONENT ${component})
  install(FILES ${gz}/changelog.gz DESTINATION ${doc} COMPONENT ${component})
endfunction()

lumenfold_package_docs(cli lumenfold-cli)
install(FILES ${gz}/lumenfold-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)

if(LUMENFOLD_BUILD_GUI)
  lumenfold_package_docs(window lumenfold)
  install(FILES ${gz}/lumenfold.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT window)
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

set(CPACK_PACKAGE_NAME lumenfold)
set(CPACK_PACKAGE_VENDOR "The Lumenfold authors")
# The project has no mail address yet. lintian refuses a host such as
# localhost; the reserved domain .invalid says as plainly that nothing is
# delivered there, and it names no stranger's site.
set(CPACK_PACKAGE_CONTACT "The Lumenfold authors <lumenfold@lumenfold.invalid>")
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(LUMENFOLD_BUILD_GUI)
  list(APPEND CPACK_COMPONENTS_ALL window)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries the programs link, libvips and Exiv2 of the thumbnail module
# among them, are found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME lumenfold-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_CLI_DESCRIPTION
  "HTML album page for a folder of pictures, command line
lumenfold-cli writes one HTML page that shows every JPEG and GIF picture of
a folder, at its own size or as 2, 3 or 4 thumbnails a row, links the
folder's other pages and offers its other files as downloads.

With --thumbnails it makes real thumbnail files with libvips, and a second
run makes only what changed.

It needs no graphical desktop; the window that writes the same page is in
the package lumenfold.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME lumenfold)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION graphics)
# What the window loads at run time besides its libraries: a display plugin,
# a Japanese font for its texts, and Qt's own texts in the desktop's
# language for the file dialogs (which read well in English without them).
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS
  "qt6-qpa-plugins, fonts-ipafont-gothic | fonts-japanese-gothic")
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_WINDOW_DESCRIPTION
  "HTML album page for a folder of pictures, in a window
Lumenfold writes one HTML page that shows every JPEG and GIF picture of a
folder, at its own size or as 2, 3 or 4 thumbnails a row, links the folder's
other pages and offers its other files as downloads.

This package holds the window, whose own texts are Japanese. The command
line program in the package lumenfold-cli writes the same page.")
include(CPack)
