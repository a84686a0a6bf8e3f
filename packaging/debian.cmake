# The Debian package: `cpack -G DEB` in a tree configured with
# CMAKE_INSTALL_PREFIX=/usr writes pellucid_<version>_amd64.deb from the same
# install rules as `cmake --install` (scripts/package.sh does both).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pellucid)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Pellucid maintainers <maintainers@users.noreply.c-seed-dbc54e34.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "extract the Flash movies from Flash projector executables")
set(CPACK_PACKAGE_DESCRIPTION
    "Pellucid finds every Shockwave Flash movie inside a Flash projector
executable (plain projectors, projectors packed as RAR self-extracting
archives, and the movie a Windows projector's trailer names), shows each
movie's facts, plays it in a preview and saves the movies as .swf files.

The package holds the desktop program pellucid and the command-line
companion pellucid-cli for batch work.")
# The libraries the programs link come from dpkg-shlibdeps. What they load
# at run time without linking it is named here: the window system plugins
# (xcb; Wayland as a recommendation), the CJK font of the built-in texts and,
# recommended, Qt's own translations (without them the toolkit's buttons and
# file dialogs stay in English). Qt WebEngine's helper process and data come
# with its widgets library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")

# Debian's documentation files: the copyright statement and the changelog.
include(GNUInstallDirs)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pellucid)
pellucid_install_gzipped(packaging/changelog ${CMAKE_INSTALL_DATADIR}/doc/pellucid)

include(CPack)
