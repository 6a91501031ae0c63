# SPDX-License-Identifier: GPL-3.0-or-later
# CPack: `cpack -G DEB` in a build configured for the prefix /usr gives a
# Debian package (scripts/package.sh builds one and runs lintian on it).

# Where the metainfo and the package point: the project's home page and the
# pictures of its README. A packager may name others.
set(VOREVUDODER_HOMEPAGE "https://vorevudoder.org/" CACHE STRING "Home page named in the metainfo and the package")
set(VOREVUDODER_SCREENSHOT_URL "https://vorevudoder.org/docs" CACHE STRING
    "Folder URL of the README's pictures, for the AppStream screenshots")
# The AppStream component id; the metainfo is installed by this name.
set(VOREVUDODER_APPSTREAM_ID "org.vorevudoder.Vorevudoder")

set(CPACK_PACKAGE_NAME vorevudoder)
set(CPACK_PACKAGE_VENDOR "The Vorevudoder developers")
set(CPACK_PACKAGE_CONTACT "The Vorevudoder developers <maintainers@vorevudoder.org>" CACHE STRING
    "Maintainer of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configurator for a programmable time switch")
set(CPACK_PACKAGE_HOMEPAGE_URL "${VOREVUDODER_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages from the program's and its modules' links (the
# print module and the network ports' module); the Qt platform plugins that
# open the window are loaded, not linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's own dialog texts in the language of the loaded language file.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# The extended description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vorevudoder edits the weekly switching programs of a programmable time switch
with eight relay outputs (100 programs in two banks of 50), keeps them in
program files, uploads them to the device and reads them back over a serial
line, a USB serial adapter or a network device server, and sets the device
clock. A week view shows every switching and flags programs that collide;
uploads are backed up and read back. A command line serves scripts, service
work and fleets of devices.")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/run/")

include(CPack)
