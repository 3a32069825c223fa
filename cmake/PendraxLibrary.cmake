# SPDX-FileCopyrightText: 2026 The Pendrax developers
# SPDX-License-Identifier: MIT
# How the package's three libraries are built, in one place:
#  - position-independent code, so that the static libraries link into a plugin or another
#    shared library;
#  - symbols hidden by default: only what a public header marks with the library's export
#    macro (a header generated here, installed as EXPORT_HEADER) is exported from a shared
#    library; a static library exports nothing, so a plugin that links it exports none of ours;
#  - C++20 as a requirement of the target itself, so that a client needs no compile-features
#    line of its own;
#  - an installed shared library finds its siblings through a run path relative to itself;
#  - with INTERNAL, a twin NAME_internal for the programs that use the libraries' internal
#    hooks (tests, fuzz programs, the hostile-input runner): in a static build the library
#    itself, in a shared one a static archive of the same object files, since the hooks are not
#    exported.
include(GenerateExportHeader)

# The run path from DIR (relative to the prefix) to the library folder, or nothing when the
# libraries go to a folder the dynamic linker searches anyway (a distribution's /usr/lib).
function(pendrax_relative_rpath out dir)
  set(${out} "" PARENT_SCOPE)
  if(NOT BUILD_SHARED_LIBS OR NOT PENDRAX_RELATIVE_RPATH)
    return()
  endif()
  if("${CMAKE_INSTALL_FULL_LIBDIR}" IN_LIST CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES
     OR "${CMAKE_INSTALL_FULL_LIBDIR}" IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
    return()
  endif()
  file(RELATIVE_PATH rel /prefix/${dir} /prefix/${CMAKE_INSTALL_LIBDIR})
  if(rel STREQUAL "")
    set(${out} "$ORIGIN" PARENT_SCOPE)
  else()
    set(${out} "$ORIGIN/${rel}" PARENT_SCOPE)
  endif()
endfunction()

# Gives an installed program DIR (relative to the prefix) a run path to the libraries.
function(pendrax_program_rpath target dir)
  pendrax_relative_rpath(rpath ${dir})
  if(rpath)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rpath}")
  endif()
endfunction()

# pendrax_library(TARGET BASE_NAME PENDRAX_X EXPORT_HEADER pendrax/x/Export.h
#                 [INTERNAL [INTERNAL_LINKS libraries the twin links publicly]])
function(pendrax_library target)
  cmake_parse_arguments(arg "INTERNAL" "BASE_NAME;EXPORT_HEADER" "INTERNAL_LINKS" ${ARGN})
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>)

  set(header ${PROJECT_BINARY_DIR}/include/${arg_EXPORT_HEADER})
  generate_export_header(${target} BASE_NAME ${arg_BASE_NAME}
    EXPORT_FILE_NAME ${PROJECT_BINARY_DIR}/export-headers/${arg_EXPORT_HEADER})
  # A static library's header keeps its macros empty for every user, the library's own
  # sources and a client alike, so no compile definition is needed on either side.
  file(READ ${PROJECT_BINARY_DIR}/export-headers/${arg_EXPORT_HEADER} text)
  if(NOT BUILD_SHARED_LIBS)
    string(PREPEND text "#ifndef ${arg_BASE_NAME}_STATIC_DEFINE\n#define ${arg_BASE_NAME}_STATIC_DEFINE\n#endif\n")
  endif()
  file(CONFIGURE OUTPUT ${header} CONTENT "${text}" @ONLY)

  pendrax_relative_rpath(rpath ${CMAKE_INSTALL_LIBDIR})
  if(rpath)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rpath}")
  endif()

  if(NOT arg_INTERNAL)
    return()
  elseif(BUILD_SHARED_LIBS)
    add_library(${target}_internal STATIC EXCLUDE_FROM_ALL $<TARGET_OBJECTS:${target}>)
    target_include_directories(${target}_internal PUBLIC
      $<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_features(${target}_internal PUBLIC cxx_std_20)
    target_link_libraries(${target}_internal PUBLIC ${arg_INTERNAL_LINKS})
  else()
    add_library(${target}_internal INTERFACE)
    target_link_libraries(${target}_internal INTERFACE ${target})
  endif()
endfunction()
