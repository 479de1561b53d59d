# Installation and the Debian package (cpack -G DEB).
include(GNUInstallDirs)

set(TPV_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)

# The executable itself is installed by src/app/CMakeLists.txt.

install(FILES ${TPV_PACKAGING}/tpvconf.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TPV_PACKAGING}/io.github.tpvconf.tpvconf.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(size 16 32 48 64 128 256)
  install(FILES ${TPV_PACKAGING}/icons/hicolor/${size}x${size}/apps/tpvconf.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${TPV_PACKAGING}/icons/tpvconf.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual page is installed compressed, as Debian wants it; -n keeps the
# time out of the gzip header so that the same page gives the same file.
find_program(TPV_GZIP gzip)
mark_as_advanced(TPV_GZIP)
if(TPV_GZIP)
  set(TPV_MANPAGE ${PROJECT_BINARY_DIR}/tpvconf.1.gz)
  add_custom_command(OUTPUT ${TPV_MANPAGE}
    COMMAND ${TPV_GZIP} -9 -n -c ${TPV_PACKAGING}/tpvconf.1 > ${TPV_MANPAGE}
    DEPENDS ${TPV_PACKAGING}/tpvconf.1
    COMMENT "Compressing the manual page"
    VERBATIM)
  add_custom_target(tpvconf_manpage ALL DEPENDS ${TPV_MANPAGE})
else()
  set(TPV_MANPAGE ${TPV_PACKAGING}/tpvconf.1)
endif()
install(FILES ${TPV_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tpvconf)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Equipo tpvconf")
set(CPACK_PACKAGE_CONTACT "Equipo tpvconf <tpvconf@localhost>")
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
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Equipo tpvconf <tpvconf@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# dpkg-shlibdeps finds the libraries the executable links; these are what it
# cannot see: the SQL Server ODBC driver and its manager, the Qt platform
# plugins and Qt's own Spanish texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tdsodbc, unixodbc, qt6-qpa-plugins, qt6-translations-l10n")

include(CPack)
