// SPDX-License-Identifier: MIT
#include "font_fallbacks.h"
#include "icon_font.h"

#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(PagelarkPlugin)
Q_IMPORT_QML_PLUGIN(Pagelark_MarkdownPlugin)
Q_IMPORT_QML_PLUGIN(Pagelark_PlatformPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Pagelark"));
    QGuiApplication::setApplicationName(QStringLiteral("Pagelark"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Pagelark"));
    // English (United States) only, whatever the desktop's language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    IconFont::load();
    FontFallbacks::apply();

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Pagelark/qml/Main.qml")));
    return app.exec();
}
