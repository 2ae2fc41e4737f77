# SPDX-License-Identifier: MIT
# Copyright 2026 the ninesum authors
#
# Installation: the executable and its manual page in the usual places, and
# the tool names as hard links to the installed executable.
#
# The four sha3sum names belong to no system tool, so they go beside
# ninesum in bin/. Every other name (md5sum ... sha512sum) is a name the
# system's own tools answer to, and bin/ comes before /usr/bin in PATH for
# most prefixes: those go into a directory of their own that a user puts in
# front of PATH only on purpose, as with Homebrew's gnubin directory.
#
# The links are made by CMake itself, not by running the installed
# executable, so that DESTDIR staging on a noexec file system and cross
# builds get them too. They are listed in install_manifest.txt. Every name
# is checked before anything is installed, and one that another file holds
# stops the installation then, so that a conflict installs nothing.
include(GNUInstallDirs)

set(NINESUM_CLASSIC_BINDIR "lib/ninesum/bin" CACHE STRING
    "Directory, relative to the prefix, for the tool names that coreutils also uses")

include(${CMAKE_CURRENT_LIST_DIR}/tool_names.cmake)
set(ninesum_tool_names ${NINESUM_TOOL_NAMES})
set(ninesum_own_names ${ninesum_tool_names})
list(FILTER ninesum_own_names INCLUDE REGEX "^sha3sum")
set(ninesum_classic_names ${ninesum_tool_names})
list(FILTER ninesum_classic_names EXCLUDE REGEX "^sha3sum")

# The manual pages show the version in their footers.
configure_file(${PROJECT_SOURCE_DIR}/docs/ninesum.1.in ${PROJECT_BINARY_DIR}/docs/ninesum.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/docs/ninesum-check.1.in ${PROJECT_BINARY_DIR}/docs/ninesum-check.1 @ONLY)

# Two scripts around the installation of the executable and the manual
# page: the first checks every name before anything is installed, the
# second makes the links.
configure_file(${CMAKE_CURRENT_LIST_DIR}/install_check.cmake.in ${PROJECT_BINARY_DIR}/install_check.cmake @ONLY)
install(SCRIPT ${PROJECT_BINARY_DIR}/install_check.cmake)
install(TARGETS ninesum ninesum-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/docs/ninesum.1 ${PROJECT_BINARY_DIR}/docs/ninesum-check.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/install_links.cmake)
