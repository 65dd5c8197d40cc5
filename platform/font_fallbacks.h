// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

// The fonts text falls back to for what its own font lacks: Noto Color Emoji for emoji, then Noto
// Sans CJK for Chinese, Japanese and Korean, in the variant of the user's language (the variants
// draw some shared characters differently). They come first among the system's fallbacks; a
// machine without them shows text as before, with the system's own.
namespace FontFallbacks {

// The Noto CJK variant whose shapes the user's language expects (Japanese, as the system's own
// font configuration has it, for languages that write none of them).
QString cjkFamily(const QLocale &locale);

// The families text is set in: `base` first, then each fallback that `installed` knows.
QStringList families(const QStringList &base, const QLocale &locale,
                     const std::function<bool(const QString &)> &installed);

// Makes the application font prefer the fallbacks that are installed. Call once the application
// object exists, before any text is made.
void apply();

} // namespace FontFallbacks
