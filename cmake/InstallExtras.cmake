# SPDX-FileCopyrightText: 2026 The Pendrax developers
# SPDX-License-Identifier: MIT
# What an installed system gets beside the programs and libraries: the manual pages of the two
# installed programs, the demonstration's AppStream metainfo, the API reference (`docs`
# target, installed with `cmake --install <build> --component docs`), and the tests that hold
# them to the programs they describe.

# Manual pages: the version comes from project(), as everywhere else.
set(PENDRAX_MAN_PAGES)
foreach(page pendrax-form pendrax-demo)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  list(APPEND PENDRAX_MAN_PAGES ${PROJECT_BINARY_DIR}/man/${page}.1)
endforeach()
if(PENDRAX_INSTALL)
  install(FILES ${PENDRAX_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The software centre's description of the demonstration; its file name is its component id.
set(PENDRAX_METAINFO ${PROJECT_SOURCE_DIR}/demo/org.pendrax.demo.metainfo.xml)
if(PENDRAX_INSTALL)
  install(FILES ${PENDRAX_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# The API reference, from the headers a client gets (the installed include tree), never from
# the private ones. Doxygen's warnings go to a file; the target prints how many there were.
find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
  set(PENDRAX_DOCS_DIR ${PROJECT_BINARY_DIR}/docs)
  set(PENDRAX_DOXYGEN_INPUT "\"${PROJECT_SOURCE_DIR}/vcl/include\" \"${PROJECT_SOURCE_DIR}/Pendrax/include\" \"${PROJECT_SOURCE_DIR}/widget/include\" \"${PROJECT_BINARY_DIR}/include\"")
  configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${PENDRAX_DOCS_DIR}/Doxyfile @ONLY)
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${PENDRAX_DOCS_DIR}/html
    COMMAND ${DOXYGEN_EXECUTABLE} ${PENDRAX_DOCS_DIR}/Doxyfile
    COMMAND ${CMAKE_COMMAND} -DLOG=${PENDRAX_DOCS_DIR}/doxygen-warnings.txt
            -P ${PROJECT_SOURCE_DIR}/cmake/CountWarnings.cmake
    WORKING_DIRECTORY ${PENDRAX_DOCS_DIR}
    COMMENT "Building the API reference with Doxygen"
    VERBATIM)
  if(PENDRAX_INSTALL)
    install(DIRECTORY ${PENDRAX_DOCS_DIR}/html/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pendrax/html
      COMPONENT docs EXCLUDE_FROM_ALL OPTIONAL)
  endif()
endif()

if(pendrax_tests)
  # Each manual page describes every option its program's --help lists, names the version that
  # --version prints, and formats without a warning.
  add_test(NAME man_pendrax_form COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-man
    $<TARGET_FILE:pendrax-form> ${PROJECT_BINARY_DIR}/man/pendrax-form.1 ${PROJECT_VERSION})
  add_test(NAME man_pendrax_demo COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-man
    $<TARGET_FILE:PendraxDemo> ${PROJECT_BINARY_DIR}/man/pendrax-demo.1 ${PROJECT_VERSION})
  # The desktop icons: compressed RGBA PNG files, drawn for each size.
  add_test(NAME desktop_icons COMMAND python3 ${PROJECT_SOURCE_DIR}/scripts/check-icons
    $<TARGET_FILE:picgen> ${PROJECT_BINARY_DIR}/icon-check 16 24 32 48 64 128 256)
  find_program(APPSTREAMCLI appstreamcli)
  if(APPSTREAMCLI)
    add_test(NAME metainfo_validates COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${PENDRAX_METAINFO})
  endif()
endif()
