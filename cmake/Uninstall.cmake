# SPDX-FileCopyrightText: 2026 The Pendrax developers
# SPDX-License-Identifier: MIT
# `cmake --build BUILD --target uninstall` removes every file that the last `cmake --install`
# of this build folder recorded in install_manifest.txt, then the package's own folders that
# are left empty (include/pendrax, lib/cmake/Pendrax, libexec/pendrax, share/doc/pendrax...).
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          -DPREFIX_FILE=${PROJECT_BINARY_DIR}/install_prefix.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/UninstallFiles.cmake
  COMMENT "Removing the installed files"
  VERBATIM)
# The prefix of the last installation, which `cmake --install --prefix` may have chosen.
install(CODE "file(WRITE \"${PROJECT_BINARY_DIR}/install_prefix.txt\" \"\${CMAKE_INSTALL_PREFIX}\")")
