# SPDX-FileCopyrightText: 2026 The Pendrax developers
# SPDX-License-Identifier: MIT
# What `cmake --install` gives a client: the libraries, their public headers under
# include/pendrax/, a CMake package (find_package(Pendrax) -> Pendrax::vcl, Pendrax::Pendrax,
# Pendrax::Widget), pkg-config files (pendrax, pendrax-widget), the form tool pendrax-form, and
# the demonstration program with its read-me file, menu entry and icons.
include(CMakePackageConfigHelpers)

set(PENDRAX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Pendrax)

install(TARGETS vcl pendrax pendrax_widget EXPORT PendraxTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The form tool (tools/pendrax-form): check, render and show stored forms.
if(TARGET pendrax-form)
  install(TARGETS pendrax-form RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/vcl/include/ ${PROJECT_SOURCE_DIR}/Pendrax/include/
  ${PROJECT_SOURCE_DIR}/widget/include/
  ${PROJECT_BINARY_DIR}/include/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
install(EXPORT PendraxTargets NAMESPACE Pendrax:: DESTINATION ${PENDRAX_CMAKE_DIR})

# The parts that are built only when asked (a Qt Designer plugin, Qt Quick items) each install
# a targets file of their own, Pendrax<Component>Targets.cmake; the package's configuration
# file lists them so that a client asking for one that is not installed is told so by name.
set(PENDRAX_OPTIONAL_COMPONENTS Designer Quick)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PendraxConfig.cmake.in
  ${PROJECT_BINARY_DIR}/PendraxConfig.cmake INSTALL_DESTINATION ${PENDRAX_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/PendraxConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/PendraxConfig.cmake ${PROJECT_BINARY_DIR}/PendraxConfigVersion.cmake
  DESTINATION ${PENDRAX_CMAKE_DIR})

# pkg-config: the prefix is found from the file's own place, so the installed tree can move.
# A static library needs Qt on the client's link line; a shared one only at run time.
if(BUILD_SHARED_LIBS)
  set(PENDRAX_PC_REQUIRES "")
  set(PENDRAX_PC_REQUIRES_PRIVATE "Qt6Widgets Qt6Gui Qt6Core Qt6Svg")
else()
  set(PENDRAX_PC_REQUIRES "Qt6Widgets Qt6Gui Qt6Core Qt6Svg")
  set(PENDRAX_PC_REQUIRES_PRIVATE "")
endif()
file(RELATIVE_PATH PENDRAX_PC_TO_PREFIX ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig
  ${CMAKE_INSTALL_PREFIX})
foreach(pc pendrax pendrax-widget)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
