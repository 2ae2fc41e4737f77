# Installation: the executable, its manual page, and the nine tool names as
# hard links beside the executable, made by the installed executable itself
# so that they name the very file that was installed.
include(GNUInstallDirs)

install(TARGETS ninesum RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/ninesum.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The prefix is read when the install script runs, not now, so that
# `cmake --install --prefix` and DESTDIR staging both reach the copy just
# installed. Names that already exist (an earlier installation, another
# package's md5sum) show up as failure lines in the report; they never fail
# the installation.
install(CODE "
  set(ninesum_bindir [[${CMAKE_INSTALL_BINDIR}]])
  if(NOT IS_ABSOLUTE \"\${ninesum_bindir}\")
    set(ninesum_bindir \"\${CMAKE_INSTALL_PREFIX}/\${ninesum_bindir}\")
  endif()
  set(ninesum_bindir \"\$ENV{DESTDIR}\${ninesum_bindir}\")
  message(STATUS \"Linking tool names in: \${ninesum_bindir}\")
  execute_process(
    COMMAND \"\${ninesum_bindir}/ninesum\" -install \"\${ninesum_bindir}\"
    RESULT_VARIABLE ninesum_result)
  if(NOT ninesum_result EQUAL 0)
    message(WARNING \"ninesum -install ended with: \${ninesum_result}; the tool links may be missing\")
  endif()
")
