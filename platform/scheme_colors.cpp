// SPDX-License-Identifier: MIT
#include "scheme_colors.h"

namespace {
// The brand blue the whole theme grows from.
constexpr QRgb seedColor = 0xFF0969DA;
} // namespace

SchemeColors::SchemeColors(QObject *parent)
    : QObject(parent), m_scheme(MaterialScheme::tonalSpot(seedColor))
{
}
