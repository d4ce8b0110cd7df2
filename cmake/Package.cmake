# The Debian package of everything `cmake --install` puts under the prefix: `make package`
# (cpack in the build folder) writes folioforge_<version>_<arch>.deb there. Its Depends come
# from the programs' shared libraries (dpkg-shlibdeps), plus what Qt loads at run time.
include(GNUInstallDirs)

# Debian wants the copyright beside the package's documentation.
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-copyright.in
               ${CMAKE_BINARY_DIR}/packaging/copyright COPYONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/folioforge COMPONENT docs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME folioforge)
set(CPACK_PACKAGE_VERSION ${FF_PRODUCT_VERSION})
set(CPACK_PACKAGE_VENDOR "KELD Software")
set(CPACK_PACKAGE_CONTACT "Folioforge developers <folioforge@folioforge.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "designer and viewer of printable, fillable character sheets")
# The long description only: CPack puts the summary line above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Folioforge lays out character sheets for tabletop role-playing games: true-size
pages of lines, boxes, labels, text fields, check boxes, images and buttons whose
fields compute their values from expressions or JavaScript, with dice, pick lists
and CSV tables.
.
The package holds the designer (folioforge), the viewer that fills sheets in and
saves characters (Quillbox2), the command-line program folioforge-cli, the guide
for sheet authors and an example sheet.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt at run time, so invisible to dpkg-shlibdeps: the X11 platform plugin, the TIFF
# and other image readers, SVG for the icon; a font to draw the sheets' text with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins, libqt6svg6, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, xdg-utils")
include(CPack)
