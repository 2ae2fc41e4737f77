# SPDX-License-Identifier: MIT
# Copyright 2026 the ninesum authors
#
# A Debian package from the build: `cpack -G DEB` in the build directory.
# It installs under /usr beside coreutils without sharing a file with it:
# the classic tool names live in /usr/lib/ninesum/bin (see install.cmake),
# and only ninesum and the four sha3sum names are in /usr/bin.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ninesum)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ninesum authors <${EmailAddress}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "nine checksum tools in one executable")
set(CPACK_PACKAGE_DESCRIPTION
    "ninesum is one small executable that serves as md5sum, sha1sum, sha256sum,\n"
    "sha384sum, sha512sum, sha3sum224, sha3sum256, sha3sum384 and sha3sum512,\n"
    "chosen by the name it is started under. It expands file patterns itself,\n"
    "sorts its output, and never prints a digest it is not sure of.\n"
    "Its verifier, ninesum-check, takes coreutils' -c command line and reads\n"
    "the lists of coreutils, BSD tools, rhash and openssl, digest-only\n"
    "sidecars, UTF-16 and clearsigned lists.\n"
    "\n"
    "The SHA-3 tools are installed in /usr/bin. The five names that coreutils\n"
    "also provides are installed in /usr/lib/ninesum/bin only, so the\n"
    "system's tools stay in effect unless that directory is put first in\n"
    "PATH on purpose.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${WebsiteAddress})
# Whatever the executable links dynamically (nothing when it is static).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The Debian documentation files (copyright, changelogs) and the compressed
# manual pages are made in the staging tree, so that `cmake --install`
# keeps installing the plain layout.
set(NINESUM_DEB_DATE "Tue, 15 Dec 2026 00:00:00 +0000")
configure_file(${PROJECT_SOURCE_DIR}/packaging/deb_files.cmake.in
               ${PROJECT_BINARY_DIR}/deb_files.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/deb_files.cmake)
configure_file(${PROJECT_SOURCE_DIR}/packaging/deb_hardlinks.cmake.in
               ${PROJECT_BINARY_DIR}/deb_hardlinks.cmake @ONLY)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/deb_hardlinks.cmake)

include(CPack)
