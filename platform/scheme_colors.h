// SPDX-License-Identifier: MIT
#pragma once

#include "material_scheme.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The colours of the program's Material 3 theme, one property per colour role, for QML.
class SchemeColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary READ onSecondary CONSTANT)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer CONSTANT)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer CONSTANT)
    Q_PROPERTY(QColor tertiary READ tertiary CONSTANT)
    Q_PROPERTY(QColor onTertiary READ onTertiary CONSTANT)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer CONSTANT)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor onError READ onError CONSTANT)
    Q_PROPERTY(QColor errorContainer READ errorContainer CONSTANT)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor onBackground READ onBackground CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant CONSTANT)
    Q_PROPERTY(QColor shadow READ shadow CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface CONSTANT)
    Q_PROPERTY(QColor inverseOnSurface READ inverseOnSurface CONSTANT)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary CONSTANT)
    Q_PROPERTY(QColor surfaceTint READ surfaceTint CONSTANT)
    Q_PROPERTY(QColor surfaceDim READ surfaceDim CONSTANT)
    Q_PROPERTY(QColor surfaceBright READ surfaceBright CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow CONSTANT)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest CONSTANT)

public:
    explicit SchemeColors(QObject *parent = nullptr);

    QColor primary() const { return QColor(m_scheme.primary); }
    QColor onPrimary() const { return QColor(m_scheme.onPrimary); }
    QColor primaryContainer() const { return QColor(m_scheme.primaryContainer); }
    QColor onPrimaryContainer() const { return QColor(m_scheme.onPrimaryContainer); }
    QColor secondary() const { return QColor(m_scheme.secondary); }
    QColor onSecondary() const { return QColor(m_scheme.onSecondary); }
    QColor secondaryContainer() const { return QColor(m_scheme.secondaryContainer); }
    QColor onSecondaryContainer() const { return QColor(m_scheme.onSecondaryContainer); }
    QColor tertiary() const { return QColor(m_scheme.tertiary); }
    QColor onTertiary() const { return QColor(m_scheme.onTertiary); }
    QColor tertiaryContainer() const { return QColor(m_scheme.tertiaryContainer); }
    QColor onTertiaryContainer() const { return QColor(m_scheme.onTertiaryContainer); }
    QColor error() const { return QColor(m_scheme.error); }
    QColor onError() const { return QColor(m_scheme.onError); }
    QColor errorContainer() const { return QColor(m_scheme.errorContainer); }
    QColor onErrorContainer() const { return QColor(m_scheme.onErrorContainer); }
    QColor background() const { return QColor(m_scheme.background); }
    QColor onBackground() const { return QColor(m_scheme.onBackground); }
    QColor surface() const { return QColor(m_scheme.surface); }
    QColor onSurface() const { return QColor(m_scheme.onSurface); }
    QColor surfaceVariant() const { return QColor(m_scheme.surfaceVariant); }
    QColor onSurfaceVariant() const { return QColor(m_scheme.onSurfaceVariant); }
    QColor outline() const { return QColor(m_scheme.outline); }
    QColor outlineVariant() const { return QColor(m_scheme.outlineVariant); }
    QColor shadow() const { return QColor(m_scheme.shadow); }
    QColor scrim() const { return QColor(m_scheme.scrim); }
    QColor inverseSurface() const { return QColor(m_scheme.inverseSurface); }
    QColor inverseOnSurface() const { return QColor(m_scheme.inverseOnSurface); }
    QColor inversePrimary() const { return QColor(m_scheme.inversePrimary); }
    QColor surfaceTint() const { return QColor(m_scheme.surfaceTint); }
    QColor surfaceDim() const { return QColor(m_scheme.surfaceDim); }
    QColor surfaceBright() const { return QColor(m_scheme.surfaceBright); }
    QColor surfaceContainerLowest() const { return QColor(m_scheme.surfaceContainerLowest); }
    QColor surfaceContainerLow() const { return QColor(m_scheme.surfaceContainerLow); }
    QColor surfaceContainer() const { return QColor(m_scheme.surfaceContainer); }
    QColor surfaceContainerHigh() const { return QColor(m_scheme.surfaceContainerHigh); }
    QColor surfaceContainerHighest() const { return QColor(m_scheme.surfaceContainerHighest); }

private:
    MaterialScheme m_scheme;
};
