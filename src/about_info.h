// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The texts of the About box.
class AboutInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The version text alone, without the build number.
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString legalese READ legalese CONSTANT)
    Q_PROPERTY(QString licences READ licences CONSTANT)

public:
    using QObject::QObject;

    QString version() const;
    QString legalese() const;
    QString licences() const;
};
