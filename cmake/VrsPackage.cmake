# The Debian package: `cpack -G DEB` in a Release build folder.  Its
# dependencies on Qt and the C++ runtime are read from the programs by
# dpkg-shlibdeps, so they follow whatever the build linked; the font is named
# below.
set(CPACK_PACKAGE_NAME ${VRS_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Veltrona Ltd")
set(CPACK_PACKAGE_CONTACT ${VRS_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configurator of VRS-5 family roadside devices")
# No line may start with a dot (a control line of the field), nor be longer
# than 80 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Creates and edits configurations of PLM-3, NTRV-3 and ZMT devices, keeps\n"
       "them in configuration files (*.vr5), writes them into a device and reads\n"
       "them back over the VRS-5 USB adapter, and loads firmware.  Includes vrs5ctl\n"
       "(command line) and vrs5-devsim (simulated device, used by\n"
       "vrs5-configurator --demo).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no program links but they need: the font reports are set in, and
# Qt SQL's database drivers, loaded at run time where dpkg-shlibdeps does not
# see them (SQLite for the journal of device jobs, PostgreSQL for a team's
# server).  CPack adds what dpkg-shlibdeps finds to these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libqt6sql6-sqlite, libqt6sql6-psql")
# Qt's own dialogs and buttons in Russian; the program runs without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)
