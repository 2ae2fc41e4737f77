# SPDX-License-Identifier: MIT
# Copyright 2026 the ninesum authors
#
# The layers of the product's folders, held by reading the `#include "..."`
# lines of their sources. Each folder may include its own files and those
# of the folders named here for it; tests/ may include anything and is not
# read. A folder that does not exist has nothing to check.
# Usage: cmake -DNINESUM_SOURCE_DIR=DIR -P layers_test.cmake
cmake_minimum_required(VERSION 3.25)

set(layers base digest install check cmd)
set(base_may_include "")
set(digest_may_include base)
set(install_may_include base)
set(check_may_include base digest)
set(cmd_may_include base digest install check)

set(offences "")
set(files_read 0)
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE sources RELATIVE "${NINESUM_SOURCE_DIR}"
       "${NINESUM_SOURCE_DIR}/${layer}/*.h" "${NINESUM_SOURCE_DIR}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    math(EXPR files_read "${files_read} + 1")
    file(STRINGS "${NINESUM_SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
      # A header without a folder sits beside the source; "../x" leaves
      # the folder and counts as the folder "..", which no layer may use.
      set(folder "${layer}")
      if(header MATCHES "^([^/]+)/")
        set(folder "${CMAKE_MATCH_1}")
      endif()
      if(NOT folder STREQUAL layer AND NOT folder IN_LIST ${layer}_may_include)
        list(JOIN ${layer}_may_include ", " allowed)
        if(allowed STREQUAL "")
          set(allowed "nothing else")
        endif()
        list(APPEND offences "${source} includes \"${header}\" (${layer}/ may include ${allowed})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(files_read EQUAL 0)
  message(FATAL_ERROR "No source found under ${NINESUM_SOURCE_DIR}: is NINESUM_SOURCE_DIR the project root?")
endif()
if(offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "Includes that break the layers (see the README's Layout):\n  ${text}")
endif()
message(STATUS "${files_read} sources keep to the layers")
