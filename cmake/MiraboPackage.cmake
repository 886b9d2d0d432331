# The Debian package of MiraboHelper (`cpack -G DEB` in the build folder); the install rules
# are in installer/CMakeLists.txt.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirabo)
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_CONTACT "Mirabo developers <mirabo@orvane.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Mouse gestures, scrolling and menu shortcuts for GTK 3 applications")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The bundle opens libcurl.so.4 itself on first use (for the version check), so no linker
# records it; name it here. dpkg-shlibdeps adds what the shared objects link.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4")
# Only needed to remove the older product's system-wide installation.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS pkexec)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
