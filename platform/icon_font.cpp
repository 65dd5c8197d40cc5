// SPDX-License-Identifier: MIT
#include "icon_font.h"

#include <QFontDatabase>
#include <QStringList>

// The static initialiser registers the font on the first call; later calls reuse the stored family
// name, empty if loading failed.
QString IconFont::load()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(":/fonts/MaterialIcons-Regular.ttf");
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}
