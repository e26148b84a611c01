# The Debian package (cpack -G DEB, see scripts/package). The run-time
# libraries become dependencies through dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nimbocal)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "NimboCal")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Workstation program of the laboratory humidity calibrator")
set(CPACK_PACKAGE_CONTACT "NimboCal developers <nimbocal@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${NIMBO_BUILD_NUMBER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# wxWidgets' own texts (command line, standard dialogs, print preview) in the
# program's languages; dpkg-shlibdeps cannot see catalogues.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS wx3.2-i18n)
include(CPack)
