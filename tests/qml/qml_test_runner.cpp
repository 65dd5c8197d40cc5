// SPDX-License-Identifier: MIT
#include "icon_font.h"

#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(PagelarkPlugin)
Q_IMPORT_QML_PLUGIN(Pagelark_MarkdownPlugin)
Q_IMPORT_QML_PLUGIN(Pagelark_PlatformPlugin)

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QQuickStyle::setStyle(QStringLiteral("Material"));
        IconFont::load();
    }

    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

QUICK_TEST_MAIN_WITH_SETUP(pagelark, Setup)

#include "qml_test_runner.moc"
