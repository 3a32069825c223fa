# SPDX-FileCopyrightText: 2026 The Pendrax developers
# SPDX-License-Identifier: MIT
# Run by the uninstall target (cmake/Uninstall.cmake) with -DMANIFEST=<install_manifest.txt>
# and -DPREFIX_FILE=<a file holding the installation's prefix>; DESTDIR is honoured as by the
# installation.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (run cmake --install first)")
endif()
file(STRINGS "${MANIFEST}" files)
file(READ "${PREFIX_FILE}" PREFIX)
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" root "$ENV{DESTDIR}${PREFIX}")
set(folders)
foreach(file IN LISTS files)
  # The manifest names the files without DESTDIR.
  set(file "$ENV{DESTDIR}${file}")
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing: ${file}")
    file(REMOVE "${file}")
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
      message(FATAL_ERROR "Could not remove ${file}")
    endif()
  endif()
  # The folders the package owns: those whose path below the prefix names it. Shared folders
  # (bin, lib, the icon theme's) are never removed.
  get_filename_component(dir "${file}" DIRECTORY)
  while(dir MATCHES "^${root}/(.*[Pp]endrax.*)$")
    list(APPEND folders "${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(dir IN LISTS folders)
  file(GLOB left "${dir}/*")
  if(IS_DIRECTORY "${dir}" AND NOT left)
    file(REMOVE_RECURSE "${dir}")
  endif()
endforeach()
