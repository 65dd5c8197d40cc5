// SPDX-License-Identifier: MIT
#include "icon_font.h"
#include "qml_test_setup.h"
#include "temporary_preferences.h"

#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(PagelarkPlugin)
Q_IMPORT_QML_PLUGIN(Pagelark_MarkdownPlugin)
Q_IMPORT_QML_PLUGIN(Pagelark_PlatformPlugin)

void prepareQmlTests()
{
    IconFont::load();
    // Pages restore sessions and read the recent list: keep them away from the user's store.
    static TemporaryPreferences preferences;
}
