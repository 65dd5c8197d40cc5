// SPDX-License-Identifier: MIT
#include "qml_test_setup.h"

#include <QFile>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQuickTest/quicktest.h>

// Files for the tests to open, in a folder of their own: TestFiles.write(name, text) → path.
class TestFiles : public QObject {
    Q_OBJECT

public:
    explicit TestFiles(const QString &folder) : m_folder(folder) {}

    Q_INVOKABLE QString write(const QString &name, const QString &text) const
    {
        // The name is joined on as it stands, so a subfolder in it has to exist already. WriteOnly
        // truncates: a second write under the same name replaces the first text.
        QFile file(m_folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
            return {};
        // The file closes as it goes out of scope here, so the caller can open the path at once.
        return file.fileName();
    }
    Q_INVOKABLE QString path(const QString &name) const
    {
        // Gives a path whether or not anything exists there.
        return m_folder + QLatin1Char('/') + name;
    }

private:
    QString m_folder;
};

class Setup : public QObject {
    Q_OBJECT

    QTemporaryDir m_files;

public slots:
    void applicationAvailable()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QQuickStyle::setStyle(QStringLiteral("Material"));
        prepareQmlTests();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Has to come before the tests load, since they import PagelarkTest 1.0. The folder
        // belongs to Setup and so lasts for the whole run.
        qmlRegisterSingletonInstance("PagelarkTest", 1, 0, "TestFiles",
                                     new TestFiles(m_files.path()));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(pagelark, Setup)

#include "qml_test_runner.moc"
