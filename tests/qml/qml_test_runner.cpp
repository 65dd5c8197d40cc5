// SPDX-License-Identifier: MIT
#include "icon_font.h"
#include "preferences.h"

#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest/quicktest.h>

// Links three QML plugins into the test program and runs the QML tests through Setup. Once the
// application object exists, Setup fixes the locale, style, icon font and preferences file, and an
// engine then gets the resource import path before its tests load.
Q_IMPORT_QML_PLUGIN(PagelarkPlugin)
Q_IMPORT_QML_PLUGIN(Pagelark_MarkdownPlugin)
Q_IMPORT_QML_PLUGIN(Pagelark_PlatformPlugin)

class Setup : public QObject {
    Q_OBJECT

    QTemporaryDir m_store;

public slots:
    void applicationAvailable()
    {
        // Fixed so that number and date formats don't vary with the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QQuickStyle::setStyle(QStringLiteral("Material"));
        IconFont::load();
        // Pages restore sessions and read the recent list: keep them away from the user's store.
        Preferences::useFile(m_store.filePath(QStringLiteral("preferences.ini")));
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(pagelark, Setup)

#include "qml_test_runner.moc"
