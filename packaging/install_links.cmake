# SPDX-License-Identifier: MIT
# Copyright 2026 the ninesum authors
#
# Run by `cmake --install` after the executable and the manual page are
# installed (see install.cmake): replaces the links of an earlier
# installation, makes every tool name a hard link to the executable and
# links the sha3sum manual pages to ninesum.1. install_check.cmake has
# resolved the paths and found every name free, and set the variables used
# here.
cmake_policy(VERSION 3.25)
foreach(path IN LISTS ninesum_old_links)
  file(REMOVE "${path}")
endforeach()

# Makes LINK a hard link to the installed executable, or stops the
# installation. The check before has found the name free; this one holds
# should another file have taken it since.
function(ninesum_link link)
  set(path "$ENV{DESTDIR}${link}")
  ninesum_taken("${path}" taken)
  if(taken)
    ninesum_refuse("${path}" "${ninesum_exe}")
  endif()
  message(STATUS "Installing: ${path} (hard link to ninesum)")
  file(CREATE_LINK "${ninesum_exe}" "${path}" RESULT failure)
  if(NOT failure STREQUAL "0")
    message(FATAL_ERROR "Cannot make the hard link ${path} to ${ninesum_exe}: ${failure}")
  endif()
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY "$ENV{DESTDIR}${ninesum_classic_bindir}")
foreach(link IN LISTS ninesum_links)
  ninesum_link("${link}")
endforeach()

# `man sha3sum256` finds the manual too. The classic names get no page
# here: theirs belong to coreutils.
foreach(page IN LISTS ninesum_pages)
  set(path "$ENV{DESTDIR}${page}")
  ninesum_our_page("${path}" ours)
  if(ours)
    file(REMOVE "${path}")
  endif()
  ninesum_taken("${path}" taken)
  if(taken)
    ninesum_refuse("${path}" ninesum.1)
  endif()
  message(STATUS "Installing: ${path} (symbolic link to ninesum.1)")
  file(CREATE_LINK ninesum.1 "${path}" RESULT failure SYMBOLIC)
  if(NOT failure STREQUAL "0")
    message(FATAL_ERROR "Cannot make the symbolic link ${path}: ${failure}")
  endif()
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${page}")
endforeach()
