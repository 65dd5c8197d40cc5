// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The Material Icons font compiled into the binary.
namespace IconFont {
// Registers the font with the application; returns its family name.
QString load();
} // namespace IconFont
