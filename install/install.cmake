# Installation: the executable, its manual page, and the nine tool names as
# hard links beside the executable, made by the installed executable itself
# so that they name the very file that was installed.
include(GNUInstallDirs)

# The install script reads the prefix when it runs, not now, so that
# `cmake --install --prefix` and DESTDIR staging both reach the copy being
# installed.
# The tool names come from the tool table itself, in its order, so that the
# table stays the one place that lists them.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmd/tools.cpp ninesum_tool_rows REGEX "^ *{\"[a-z0-9]+\", Algorithm::")
string(REGEX MATCHALL "\"[a-z0-9]+\"" ninesum_tool_names "${ninesum_tool_rows}")
string(REPLACE "\"" "" ninesum_tool_names "${ninesum_tool_names}")
list(LENGTH ninesum_tool_names ninesum_tool_count)
if(NOT ninesum_tool_count EQUAL 9)
  message(FATAL_ERROR "expected nine tool names in cmd/tools.cpp, found: ${ninesum_tool_names}")
endif()

install(CODE "set(ninesum_bindir [[${CMAKE_INSTALL_BINDIR}]])")
install(CODE "set(ninesum_tools [[${ninesum_tool_names}]])")
install(CODE [[
  if(NOT IS_ABSOLUTE "${ninesum_bindir}")
    set(ninesum_bindir "${CMAKE_INSTALL_PREFIX}/${ninesum_bindir}")
  endif()
  set(ninesum_bindir "$ENV{DESTDIR}${ninesum_bindir}")

  # True when bin/NAME and bin/ninesum are the same file.
  function(ninesum_linked name result)
    execute_process(COMMAND test "${ninesum_bindir}/${name}" -ef "${ninesum_bindir}/ninesum"
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(status EQUAL 0)
      set(${result} TRUE PARENT_SCOPE)
    else()
      set(${result} FALSE PARENT_SCOPE)
    endif()
  endfunction()

  # Links left by an earlier installation. Installing a new executable
  # gives it a new inode, and these would go on running the old one.
  set(ninesum_own_links "")
  foreach(tool IN LISTS ninesum_tools)
    ninesum_linked(${tool} linked)
    if(linked)
      list(APPEND ninesum_own_links ${tool})
    endif()
  endforeach()
]])

install(TARGETS ninesum RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/ninesum.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Only our own stale links are removed; any other file under a tool name
# (another package's md5sum, say) stays, and shows up as a failure line in
# the report without failing the installation.
install(CODE [[
  foreach(tool IN LISTS ninesum_own_links)
    ninesum_linked(${tool} linked)
    if(NOT linked)
      file(REMOVE "${ninesum_bindir}/${tool}")
    endif()
  endforeach()
  message(STATUS "Linking tool names in: ${ninesum_bindir}")
  execute_process(COMMAND "${ninesum_bindir}/ninesum" -install "${ninesum_bindir}"
                  RESULT_VARIABLE ninesum_result)
  if(NOT ninesum_result EQUAL 0)
    message(WARNING "ninesum -install ended with ${ninesum_result}; the tool links may be missing")
  endif()
]])
