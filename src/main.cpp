// SPDX-License-Identifier: MIT
#include "application_start.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(PagelarkPlugin)
Q_IMPORT_QML_PLUGIN(Pagelark_MarkdownPlugin)
Q_IMPORT_QML_PLUGIN(Pagelark_PlatformPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    ApplicationStart::prepare();
    QQmlEngine engine;
    const std::unique_ptr<QObject> window = ApplicationStart::loadWindow(engine);
    if (!window)
        return 1;
    return app.exec();
}
