# SPDX-FileCopyrightText: 2026 The Pendrax developers
# SPDX-License-Identifier: MIT
cmake_minimum_required(VERSION 3.25)
# Runs both halves of the class-list check (ClassListDump.cpp) and fails when a class that
# registers itself is not one that RegisterStandardClasses() or RegisterPendraxClasses() names.
execute_process(COMMAND ${SELF} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SELF} exited with ${rc}")
endif()
string(STRIP "${out}" out)
string(REPLACE "\n" ";" self_classes "${out}")
list(LENGTH self_classes self_count)
if(self_count EQUAL 0)
  message(FATAL_ERROR "no class registered itself: the list program did not see the libraries")
endif()
execute_process(COMMAND ${LISTED} ${self_classes} OUTPUT_VARIABLE missing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${LISTED} exited with ${rc}")
endif()
string(STRIP "${missing}" missing)
if(missing)
  string(REPLACE "\n" ", " missing "${missing}")
  message(FATAL_ERROR "Registered by their units but not named by RegisterStandardClasses() "
    "(vcl/StandardClasses.cpp) or RegisterPendraxClasses() (Pendrax/PendraxClasses.cpp): "
    "${missing}. A program linked with the static libraries would not know them.")
endif()
message(STATUS "${self_count} self-registered classes, all named by the class lists")
