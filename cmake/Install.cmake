# Installation and the Debian package (cpack -G DEB).
include(GNUInstallDirs)

set(TPV_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)

# Whoever builds a package for others puts their own name and a reachable
# address here. The default names nobody: a local build, with an address in
# the .invalid domain, which is reserved so that it can never reach anyone.
set(TPVCONF_MAINTAINER "tpvconf local build <nobody@tpvconf.invalid>" CACHE STRING
  "Maintainer of the Debian package and signer of its changelog entry: \"Name <address>\"")
if(NOT TPVCONF_MAINTAINER MATCHES "^[^<>,@]+ <[^<>, ]+@[^<>, ]+\\.[^<>, ]+>$")
  message(FATAL_ERROR "TPVCONF_MAINTAINER must read \"Name <address>\", not \"${TPVCONF_MAINTAINER}\"")
endif()

# The program is installed by src/app/CMakeLists.txt, whose rules run before
# these. CPack strips it (CPACK_STRIP_FILES); as dpkg does, the strip also
# drops the sections that only say which tools built it.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:tpvconf>\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")

install(FILES ${TPV_PACKAGING}/tpvconf.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TPV_PACKAGING}/io.github.tpvconf.tpvconf.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(size 16 32 48 64 128 256)
  install(FILES ${TPV_PACKAGING}/icons/hicolor/${size}x${size}/apps/tpvconf.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${TPV_PACKAGING}/icons/tpvconf.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual page and the changelog are installed compressed, as Debian wants
# them; -n keeps the name and the time out of the gzip header so that the
# same text gives the same file. They are made with the program itself, so
# that a tree in which only the program was built can be installed and
# packaged. Everything in <build>/packaging is made this way.
find_program(TPV_GZIP gzip REQUIRED)
mark_as_advanced(TPV_GZIP)
set(TPV_BUILT_PACKAGING ${PROJECT_BINARY_DIR}/packaging)
# The changelog entry is signed by the package's maintainer.
configure_file(${TPV_PACKAGING}/changelog.in ${PROJECT_BINARY_DIR}/CMakeFiles/tpvconf-changelog @ONLY)
set(TPV_MANPAGE ${TPV_BUILT_PACKAGING}/tpvconf.1.gz)
set(TPV_CHANGELOG ${TPV_BUILT_PACKAGING}/changelog.gz)
add_custom_command(OUTPUT ${TPV_MANPAGE}
  COMMAND ${TPV_GZIP} -9 -n -c ${TPV_PACKAGING}/tpvconf.1 > ${TPV_MANPAGE}
  DEPENDS ${TPV_PACKAGING}/tpvconf.1
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_command(OUTPUT ${TPV_CHANGELOG}
  COMMAND ${TPV_GZIP} -9 -n -c ${PROJECT_BINARY_DIR}/CMakeFiles/tpvconf-changelog > ${TPV_CHANGELOG}
  DEPENDS ${PROJECT_BINARY_DIR}/CMakeFiles/tpvconf-changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(tpvconf_packaging DEPENDS ${TPV_MANPAGE} ${TPV_CHANGELOG})
add_dependencies(tpvconf tpvconf_packaging)

install(FILES ${TPV_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The licence is GPL-3+, whose text Debian keeps in /usr/share/common-licenses;
# the copyright file points there.
install(FILES ${TPV_PACKAGING}/copyright ${TPV_CHANGELOG} ${PROJECT_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${TPV_PACKAGING}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME tpvconf)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tpvconf)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Equipo tpvconf")
set(CPACK_PACKAGE_CONTACT "${TPVCONF_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "configurador de terminales punto de venta / point-of-sale terminal configurator")
set(CPACK_PACKAGE_DESCRIPTION "Con tpvconf el personal de un bar o de un restaurante configura los
terminales punto de venta de una instalación Quorvane TPV: la impresora de
tickets de cada terminal y su puerto, el cajón portamonedas, las opciones de
impresión, el idioma del ticket y el perfil de envío; el catálogo de
impresoras; las básculas; y si los datos del negocio están en un fichero de
base de datos o en un SQL Server (por ODBC, con FreeTDS).

With tpvconf the staff of a bar or restaurant configure the point-of-sale
terminals of a Quorvane TPV installation: the receipt printer of each
terminal and its port, the cash drawer, printing options, ticket language and
send profile; the printer catalogue; the weighing scales; and whether the
business data lives in a database file or on a SQL Server (through ODBC,
with FreeTDS).")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TPVCONF_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# dpkg-shlibdeps finds the libraries the executable links, and with Qt's GUI
# library the platform plugins that open the window. What the program runs
# without is recommended: the SQL Server ODBC driver (FreeTDS) and Qt's own
# Spanish texts (the message boxes' button, the text fields' context menu).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tdsodbc, qt6-translations-l10n")

include(CPack)
