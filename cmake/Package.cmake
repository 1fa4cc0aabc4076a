# The installation on a desk, and its Debian package.
#
# A plain `cmake --install build --prefix /srv/phone` installs an office's share: the programs,
# the help file and the monitor's unit, all in one folder that is also the office's store. The
# component "desk" installs the programs the way a Linux desktop expects them instead: programs
# in bin, the help in share/telvane, manual pages, menu entries and the icon in the hicolor
# sizes. Programs installed so serve the office named by TELVANE_OFFICE or /etc/telvane.conf
# (store/office_setting.h).
#
#   cpack -G DEB                                                 the package, from the build tree
#   cmake --install build --component desk --prefix /usr/local   the same without a package
include(GNUInstallDirs)

set(desk COMPONENT desk EXCLUDE_FROM_ALL)

# The programs; the office check tool where this tree builds it.
set(desk_programs zelk zsetup zmonitor)
if(TARGET zcheck)
  list(APPEND desk_programs zcheck)
endif()
install(TARGETS ${desk_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} ${desk})
install(FILES help/ZELK.HLP DESTINATION ${CMAKE_INSTALL_DATADIR}/telvane ${desk})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/telvane ${desk})

# Menu entries, and the icon they name in every size the desktop may ask for. 16 and 32 are the
# programs' own icons; tools/make_icon.py draws the others from the same shapes.
install(FILES desktop/zelk.desktop desktop/zsetup.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications ${desk})
set(icon_files 16 resources/zelk-icon-16.png 32 resources/zelk-icon.png)
foreach(size IN ITEMS 24 48 64 128 256)
  list(APPEND icon_files ${size} desktop/icons/zelk-${size}.png)
endforeach()
while(icon_files)
  list(POP_FRONT icon_files size file)
  install(FILES ${file} RENAME zelk.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps ${desk})
endwhile()

# Manual pages, with the release number filled in and compressed as Debian keeps them (gzip -n:
# no name or time inside, so the same page gives the same file).
set(man_pages zelk zsetup zmonitor)
if(TARGET zcheck)
  list(APPEND man_pages zcheck)
endif()
set(man_outputs)
set(VERSION ${PROJECT_VERSION})
foreach(page IN LISTS man_pages)
  configure_file(man/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    COMMAND gzip -9 -n -f -k ${page}.1
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/man
    VERBATIM)
  list(APPEND man_outputs ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_outputs})
install(FILES ${man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 ${desk})

# The package: the component "desk" under /usr, its library dependencies from dpkg-shlibdeps.
set(TELVANE_PACKAGE_MAINTAINER "Telvane <telvane@localhost>" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME telvane)
set(CPACK_PACKAGE_VENDOR Telvane)
set(CPACK_PACKAGE_CONTACT "${TELVANE_PACKAGE_MAINTAINER}")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};desk;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "telephone messages for the office, shared on a file server")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Telvane puts the paper telephone message form on screen. Whoever answers the
phone fills in a message sheet and sends it; the addressee's client notices
the new message within seconds, beeps, announces it, and lets its user read,
keep, erase, save, print and copy messages. Everything is shared through plain
files in one directory on a file server; there is no server process.
.
This package installs the client (zelk), the setup program (zsetup), the
monitor (zmonitor) and the office check (zcheck), with their menu entries and
manual pages. Name the office's
directory in /etc/telvane.conf (office=/srv/phone) or in TELVANE_OFFICE.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no library link shows: the system font every layout is measured in, and the printing
# library, which the programs can do without.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-urw-base35, fontconfig")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcups2")
include(CPack)
