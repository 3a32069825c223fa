// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// The class registry as a list, for programs that check which classes a stored form may name.

#include <string>
#include <vector>

namespace pendrax::vcl_internal {

// The names of every class registered so far, sorted without regard to case.
std::vector<std::string> RegisteredClassNames();

} // namespace pendrax::vcl_internal
