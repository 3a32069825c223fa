// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The plugin of the consumer project: one C function over the package.
#include <pendrax/vcl/SysUtils.h>

#include <cmath>

extern "C" __attribute__((visibility("default"))) double consumer_plugin_seconds(
    int Hour, int Min, int Sec)
{
    return std::round(pendrax::EncodeTime(Hour, Min, Sec, 0) * pendrax::SecsPerDay);
}
