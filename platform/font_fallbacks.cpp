// SPDX-License-Identifier: MIT
#include "font_fallbacks.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

QString FontFallbacks::cjkFamily(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::Korean:
        return QStringLiteral("Noto Sans CJK KR");
    case QLocale::Chinese:
        if (locale.territory() == QLocale::HongKong || locale.territory() == QLocale::Macao)
            return QStringLiteral("Noto Sans CJK HK");
        if (locale.script() == QLocale::TraditionalChineseScript ||
            locale.territory() == QLocale::Taiwan)
            return QStringLiteral("Noto Sans CJK TC");
        return QStringLiteral("Noto Sans CJK SC");
    default:
        return QStringLiteral("Noto Sans CJK JP");
    }
}

QStringList FontFallbacks::families(const QStringList &base, const QLocale &locale,
                                    const std::function<bool(const QString &)> &installed)
{
    QStringList result = base;
    for (const QString &fallback : {QStringLiteral("Noto Color Emoji"), cjkFamily(locale)}) {
        if (!result.contains(fallback) && installed(fallback))
            result.append(fallback);
    }
    return result;
}

void FontFallbacks::apply()
{
    QFont font = QGuiApplication::font();
    // The font is named by an alias such as "Sans Serif", which is no family of its own: with
    // more families after it, the first of those that exists would be chosen in its place. So
    // the family it stands for is named instead.
    QStringList base = font.families();
    const QString drawnIn = QFontInfo(font).family();
    if (base.isEmpty())
        base.append(drawnIn);
    else
        base.first() = drawnIn;
    const QStringList preferred = families(base, QLocale::system(), [](const QString &family) {
        return QFontDatabase::hasFamily(family);
    });
    if (preferred == font.families())
        return;
    font.setFamilies(preferred);
    QGuiApplication::setFont(font);
}
