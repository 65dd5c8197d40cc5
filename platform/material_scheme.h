// SPDX-License-Identifier: MIT
#pragma once

#include <QRgb>

#include <span>

// A colour in hue, chroma (both CAM16 under standard viewing conditions) and tone (L*).
class Hct {
public:
    static Hct fromRgb(QRgb rgb);
    // The sRGB colour nearest to the request: hue and tone are kept, chroma is reduced to the
    // largest the gamut allows when the request lies outside it.
    static Hct from(double hue, double chroma, double tone);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    QRgb toRgb() const { return m_rgb; }

private:
    explicit Hct(QRgb rgb);

    QRgb m_rgb;
    double m_hue;
    double m_chroma;
    double m_tone;
};

// The colours of one hue and chroma across all tones.
class TonalPalette {
public:
    TonalPalette() = default;
    TonalPalette(double hue, double chroma) : m_hue(hue), m_chroma(chroma) {}

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    QRgb tone(double tone) const;

private:
    double m_hue = 0;
    double m_chroma = 0;
};

// A Material 3 dynamic colour scheme: the palettes made from a seed and the colour of every role.
struct MaterialScheme {
    static MaterialScheme tonalSpot(QRgb seed);

    struct Role {
        const char *name;
        QRgb MaterialScheme::*color;
    };
    // Every role, by the name used for it in QML.
    static std::span<const Role> roles();

    QRgb seed = 0;
    TonalPalette primaryPalette;
    TonalPalette secondaryPalette;
    TonalPalette tertiaryPalette;
    TonalPalette neutralPalette;
    TonalPalette neutralVariantPalette;
    TonalPalette errorPalette;

    QRgb primary = 0;
    QRgb onPrimary = 0;
    QRgb primaryContainer = 0;
    QRgb onPrimaryContainer = 0;
    QRgb secondary = 0;
    QRgb onSecondary = 0;
    QRgb secondaryContainer = 0;
    QRgb onSecondaryContainer = 0;
    QRgb tertiary = 0;
    QRgb onTertiary = 0;
    QRgb tertiaryContainer = 0;
    QRgb onTertiaryContainer = 0;
    QRgb error = 0;
    QRgb onError = 0;
    QRgb errorContainer = 0;
    QRgb onErrorContainer = 0;
    QRgb background = 0;
    QRgb onBackground = 0;
    QRgb surface = 0;
    QRgb onSurface = 0;
    QRgb surfaceVariant = 0;
    QRgb onSurfaceVariant = 0;
    QRgb outline = 0;
    QRgb outlineVariant = 0;
    QRgb shadow = 0;
    QRgb scrim = 0;
    QRgb inverseSurface = 0;
    QRgb inverseOnSurface = 0;
    QRgb inversePrimary = 0;
    QRgb surfaceTint = 0;
    QRgb surfaceDim = 0;
    QRgb surfaceBright = 0;
    QRgb surfaceContainerLowest = 0;
    QRgb surfaceContainerLow = 0;
    QRgb surfaceContainer = 0;
    QRgb surfaceContainerHigh = 0;
    QRgb surfaceContainerHighest = 0;
};
