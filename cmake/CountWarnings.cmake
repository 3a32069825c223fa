# SPDX-FileCopyrightText: 2026 The Pendrax developers
# SPDX-License-Identifier: MIT
# Prints how many warnings Doxygen wrote to LOG (one a line), and where they are. With
# -DFAIL=ON (make check-docs) any warning fails, and each is printed: the API reference of the
# installed headers is to have none.
file(STRINGS ${LOG} lines REGEX "warning:")
list(REMOVE_DUPLICATES lines)
list(LENGTH lines count)
message(STATUS "docs: ${count} Doxygen warnings (${LOG})")
if(FAIL AND count GREATER 0)
  list(JOIN lines "\n" text)
  message(FATAL_ERROR "${text}\ndocs: the API reference must build without a Doxygen warning")
endif()
