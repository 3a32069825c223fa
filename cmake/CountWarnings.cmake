# SPDX-FileCopyrightText: 2026 The Pendrax developers
# SPDX-License-Identifier: MIT
# Prints how many warnings Doxygen wrote to LOG (one a line), and where they are.
file(STRINGS ${LOG} lines REGEX "warning:")
list(LENGTH lines count)
message(STATUS "docs: ${count} Doxygen warnings (${LOG})")
