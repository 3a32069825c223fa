# SPDX-FileCopyrightText: 2026 The Pendrax developers
# SPDX-License-Identifier: MIT
# Turns a stored form description into a C++ source that holds it as a string.
# Usage: cmake -DINPUT=<dfm> -DOUTPUT=<cpp> -DSYMBOL=<name> -P EmbedDescription.cmake
file(READ "${INPUT}" text)
string(FIND "${text}" ")dfm\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw string delimiter")
endif()
file(WRITE "${OUTPUT}.tmp" "// Generated from ${INPUT}; do not edit.\n#include <string_view>\nnamespace pendrax {\nextern const std::string_view ${SYMBOL};\nconst std::string_view ${SYMBOL} = R\"dfm(${text})dfm\";\n}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
