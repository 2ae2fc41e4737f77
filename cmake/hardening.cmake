# SPDX-License-Identifier: MIT
# Copyright 2026 the ninesum authors
#
# Hardening: the stack protector, _FORTIFY_SOURCE, PIE, and full RELRO with
# BIND_NOW. Each is added only when the build's own flags (CFLAGS, CXXFLAGS
# and LDFLAGS, as dpkg-buildflags hands them over) say nothing about it, so
# that a distribution's choice, either way, wins.
string(TOUPPER "${CMAKE_BUILD_TYPE}" ninesum_build_type)
set(ninesum_own_cflags "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}")
set(ninesum_own_ldflags "${CMAKE_EXE_LINKER_FLAGS}")
# The optimisation level that the compiler will see last.
string(REGEX MATCHALL "(^| )-O[^ ]*" ninesum_levels
       "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${ninesum_build_type}}")
list(POP_BACK ninesum_levels ninesum_level)
string(STRIP "${ninesum_level}" ninesum_level)
set(ninesum_pie TRUE)
if(ninesum_own_cflags MATCHES "(^| )-fno-(pie|PIE)( |$)" OR ninesum_own_ldflags MATCHES "(^| )-no-pie( |$)")
  set(ninesum_pie FALSE)
endif()
if(NINESUM_HARDEN)
  if(NOT ninesum_own_cflags MATCHES "-f(no-)?stack-protector")
    add_compile_options(-fstack-protector-strong)
  endif()
  # _FORTIFY_SOURCE needs optimisation, and would only hide faults from
  # AddressSanitizer behind its own checks. -U first: some compilers
  # predefine it, and a second definition would be a warning.
  if(NOT ninesum_own_cflags MATCHES "_FORTIFY_SOURCE" AND NOT NINESUM_SANITIZE
     AND ninesum_level MATCHES "^-O" AND NOT ninesum_level STREQUAL "-O0")
    add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  endif()
  if(ninesum_pie AND NOT ninesum_own_cflags MATCHES "(^| )-f(no-)?(pie|PIE|pic|PIC)( |$)")
    add_compile_options(-fPIE)
  endif()
  if(NOT ninesum_own_ldflags MATCHES "relro")
    add_link_options(LINKER:-z,relro)
  endif()
  if(NOT ninesum_own_ldflags MATCHES "(-z|-z |,)(now|lazy)")
    add_link_options(LINKER:-z,now)
  endif()
endif()

