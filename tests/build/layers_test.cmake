# SPDX-License-Identifier: MIT
# Copyright 2026 the ninesum authors
#
# The layers of the product's folders, held by reading the include lines of
# their sources. Each folder may include its own files and those of the
# folders named here for it.
#
# Both include forms are read. A quoted include names a project header: its
# first path element is the folder it comes from, and one without a folder
# sits beside the source. An angle include is the project's only when its
# first path element is a top-level folder of the source tree (or "." or
# ".."); <vector>, <sys/stat.h> or <gcrypt.h> name no such folder and are
# left alone.
#
# Every top-level folder is accounted for, so that a new one cannot escape
# the rule by not being listed: it is a layer below, or one of the folders
# that hold no product code (tests/ may include anything; the others hold
# scripts, CMake code, the manual and packaging), or a dot-folder, or a
# build directory, known by the CMakeCache.txt at its top whatever its name.
# A build directory is told by that file rather than by a name such as
# build*/ so that a product folder cannot pass for one by its name alone.
# Any other folder holding a source, and a source at the top itself, fails.
# Usage: cmake -DNINESUM_SOURCE_DIR=DIR -P layers_test.cmake
cmake_minimum_required(VERSION 3.25)

set(layers base digest install check cmd)
set(base_may_include "")
set(digest_may_include base)
set(install_may_include base)
set(check_may_include base digest)
set(cmd_may_include base digest install check)

set(not_product tests bench docs packaging cmake)
set(source_patterns *.h *.hh *.hpp *.c *.cc *.cpp *.cxx)

# The sources under `folder` of the source tree, relative to its root.
function(sources_under folder out)
  set(globs "")
  foreach(pattern IN LISTS source_patterns)
    list(APPEND globs "${NINESUM_SOURCE_DIR}/${folder}/${pattern}")
  endforeach()
  file(GLOB_RECURSE found RELATIVE "${NINESUM_SOURCE_DIR}" ${globs})
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The top-level folders, and those among them that are neither layers nor
# known to hold no product code.
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${NINESUM_SOURCE_DIR}" "${NINESUM_SOURCE_DIR}/*")
set(project_folders "")
set(offences "")
foreach(entry IN LISTS entries)
  if(NOT IS_DIRECTORY "${NINESUM_SOURCE_DIR}/${entry}" OR entry MATCHES "^\\."
     OR EXISTS "${NINESUM_SOURCE_DIR}/${entry}/CMakeCache.txt")
    continue()
  endif()
  list(APPEND project_folders "${entry}")
  if(entry IN_LIST layers OR entry IN_LIST not_product)
    continue()
  endif()
  sources_under("${entry}" stray)
  if(stray)
    list(GET stray 0 example)
    list(APPEND offences "${entry}/ holds sources (${example}) but is neither a layer nor a folder known to hold no product code: name it in tests/build/layers_test.cmake")
  endif()
endforeach()

set(top_globs "")
foreach(pattern IN LISTS source_patterns)
  list(APPEND top_globs "${NINESUM_SOURCE_DIR}/${pattern}")
endforeach()
file(GLOB top_sources RELATIVE "${NINESUM_SOURCE_DIR}" ${top_globs})
foreach(source IN LISTS top_sources)
  list(APPEND offences "${source} sits at the top, in no layer")
endforeach()

set(include_line "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
set(files_read 0)
foreach(layer IN LISTS layers)
  sources_under("${layer}" sources)
  foreach(source IN LISTS sources)
    math(EXPR files_read "${files_read} + 1")
    file(STRINGS "${NINESUM_SOURCE_DIR}/${source}" lines REGEX "${include_line}")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "${include_line}" matched "${line}")
      set(form "${CMAKE_MATCH_1}")
      set(header "${CMAKE_MATCH_2}")
      set(first "")
      if(header MATCHES "^([^/]+)/")
        set(first "${CMAKE_MATCH_1}")
      endif()
      # "../x" leaves the folder and counts as the folder "..", which no
      # layer may use.
      if(form STREQUAL "<")
        if(NOT first IN_LIST project_folders AND NOT first MATCHES "^\\.\\.?$")
          continue()
        endif()
        set(folder "${first}")
      elseif(first STREQUAL "")
        set(folder "${layer}")
      else()
        set(folder "${first}")
      endif()
      if(NOT folder STREQUAL layer AND NOT folder IN_LIST ${layer}_may_include)
        list(JOIN ${layer}_may_include ", " allowed)
        if(allowed STREQUAL "")
          set(allowed "nothing else")
        endif()
        set(shown "\"${header}\"")
        if(form STREQUAL "<")
          set(shown "<${header}>")
        endif()
        list(APPEND offences "${source} includes ${shown} (${layer}/ may include ${allowed})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(files_read EQUAL 0)
  message(FATAL_ERROR "No source found under ${NINESUM_SOURCE_DIR}: is NINESUM_SOURCE_DIR the project root?")
endif()
if(offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "Sources that break the layers (see the README's Layout):\n  ${text}")
endif()
message(STATUS "${files_read} sources keep to the layers")
