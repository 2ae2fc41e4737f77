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
# builds get them too. They are listed in install_manifest.txt, and a link
# that cannot be made fails the installation.
include(GNUInstallDirs)

set(NINESUM_CLASSIC_BINDIR "lib/ninesum/bin" CACHE STRING
    "Directory, relative to the prefix, for the tool names that coreutils also uses")

include(${CMAKE_CURRENT_LIST_DIR}/tool_names.cmake)
set(ninesum_tool_names ${NINESUM_TOOL_NAMES})
set(ninesum_own_names ${ninesum_tool_names})
list(FILTER ninesum_own_names INCLUDE REGEX "^sha3sum")
set(ninesum_classic_names ${ninesum_tool_names})
list(FILTER ninesum_classic_names EXCLUDE REGEX "^sha3sum")

# The manual page shows the version in its footer.
configure_file(${PROJECT_SOURCE_DIR}/docs/ninesum.1.in ${PROJECT_BINARY_DIR}/docs/ninesum.1 @ONLY)

# Paths of the install script are resolved when it runs, not now, so that
# `cmake --install --prefix`, DESTDIR staging and CPack all reach the copy
# being installed.
install(CODE "set(ninesum_bindir [[${CMAKE_INSTALL_BINDIR}]])
  set(ninesum_classic_bindir [[${NINESUM_CLASSIC_BINDIR}]])
  set(ninesum_man1dir [[${CMAKE_INSTALL_MANDIR}/man1]])
  set(ninesum_own_names [[${ninesum_own_names}]])
  set(ninesum_classic_names [[${ninesum_classic_names}]])")
install(CODE [[
  # Directories as the installed system will see them; DESTDIR, when set,
  # goes in front of them where the files are written now. The manifest
  # lists them without DESTDIR, as CMake lists its own files.
  function(ninesum_install_path dir result)
    if(NOT IS_ABSOLUTE "${dir}")
      set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
    endif()
    set(${result} "${dir}" PARENT_SCOPE)
  endfunction()
  ninesum_install_path("${ninesum_bindir}" ninesum_bindir)
  ninesum_install_path("${ninesum_classic_bindir}" ninesum_classic_bindir)
  ninesum_install_path("${ninesum_man1dir}" ninesum_man1dir)
  set(ninesum_exe "$ENV{DESTDIR}${ninesum_bindir}/ninesum")

  # True when the file at `path` is the installed executable. CMake
  # cannot compare inodes itself; test(1) of the host can, and it is not
  # the file being installed.
  function(ninesum_same_file path result)
    execute_process(COMMAND test "${path}" -ef "${ninesum_exe}"
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(status EQUAL 0)
      set(${result} TRUE PARENT_SCOPE)
    else()
      set(${result} FALSE PARENT_SCOPE)
    endif()
  endfunction()

  # Links left by an earlier installation: installing a new executable
  # gives it a new inode, and these would go on running the old one. The
  # classic names in bin/ come from installations before the separate
  # directory existed; they are removed and not made again, so that an
  # upgrade stops shadowing the system's tools.
  set(ninesum_old_links "")
  foreach(name IN LISTS ninesum_own_names ninesum_classic_names)
    foreach(dir IN ITEMS "${ninesum_bindir}" "${ninesum_classic_bindir}")
      ninesum_same_file("$ENV{DESTDIR}${dir}/${name}" linked)
      if(linked)
        list(APPEND ninesum_old_links "$ENV{DESTDIR}${dir}/${name}")
      endif()
    endforeach()
  endforeach()
]])

install(TARGETS ninesum RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/docs/ninesum.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(CODE [[
  foreach(path IN LISTS ninesum_old_links)
    file(REMOVE "${path}")
  endforeach()

  # Makes DIR/NAME a hard link to the installed executable, or stops the
  # installation. A file of another package under that name is never
  # replaced.
  function(ninesum_link dir name)
    set(link "$ENV{DESTDIR}${dir}/${name}")
    if(EXISTS "${link}" OR IS_SYMLINK "${link}")
      message(FATAL_ERROR "Cannot install ${link}: a file of that name exists and is not "
                          "a link to ${ninesum_exe}. Remove it, or install into another prefix.")
    endif()
    message(STATUS "Installing: ${link} (hard link to ninesum)")
    file(CREATE_LINK "${ninesum_exe}" "${link}" RESULT failure)
    if(NOT failure STREQUAL "0")
      message(FATAL_ERROR "Cannot make the hard link ${link} to ${ninesum_exe}: ${failure}")
    endif()
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${dir}/${name}")
    set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
  endfunction()

  file(MAKE_DIRECTORY "$ENV{DESTDIR}${ninesum_classic_bindir}")
  foreach(name IN LISTS ninesum_own_names)
    ninesum_link("${ninesum_bindir}" ${name})
  endforeach()
  foreach(name IN LISTS ninesum_classic_names)
    ninesum_link("${ninesum_classic_bindir}" ${name})
  endforeach()

  # `man sha3sum256` finds the manual too. The classic names get no page
  # here: theirs belong to coreutils.
  foreach(name IN LISTS ninesum_own_names)
    set(page "$ENV{DESTDIR}${ninesum_man1dir}/${name}.1")
    if(IS_SYMLINK "${page}")
      file(READ_SYMLINK "${page}" target)
      if(target STREQUAL "ninesum.1")
        file(REMOVE "${page}")
      endif()
    endif()
    if(EXISTS "${page}" OR IS_SYMLINK "${page}")
      message(FATAL_ERROR "Cannot install ${page}: a file of that name exists and is not "
                          "a link to ninesum.1. Remove it, or install into another prefix.")
    endif()
    message(STATUS "Installing: ${page} (symbolic link to ninesum.1)")
    file(CREATE_LINK ninesum.1 "${page}" RESULT failure SYMBOLIC)
    if(NOT failure STREQUAL "0")
      message(FATAL_ERROR "Cannot make the symbolic link ${page}: ${failure}")
    endif()
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${ninesum_man1dir}/${name}.1")
  endforeach()
]])
