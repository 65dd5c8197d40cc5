// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The light look of rendered documents, in one place for the C++ that writes rich text and for
// the QML delegates.
class MarkdownStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(int paragraphSize READ paragraphSizeValue CONSTANT)
    Q_PROPERTY(qreal bodyLineHeight READ bodyLineHeightValue CONSTANT)
    Q_PROPERTY(qreal headingLineHeight READ headingLineHeightValue CONSTANT)
    Q_PROPERTY(QColor textColor READ textColorValue CONSTANT)
    Q_PROPERTY(QColor mutedTextColor READ mutedTextColorValue CONSTANT)
    Q_PROPERTY(QColor linkColor READ linkColorValue CONSTANT)
    Q_PROPERTY(QColor ruleColor READ ruleColorValue CONSTANT)
    Q_PROPERTY(QColor borderColor READ borderColorValue CONSTANT)
    Q_PROPERTY(QColor gridColor READ gridColorValue CONSTANT)
    Q_PROPERTY(QColor codeBackground READ codeBackgroundValue CONSTANT)
    Q_PROPERTY(QColor codeSpanBackground READ codeSpanBackgroundValue CONSTANT)
    Q_PROPERTY(QColor currentEntryColor READ currentEntryColorValue CONSTANT)
    Q_PROPERTY(int blockSpacing READ blockSpacingValue CONSTANT)
    Q_PROPERTY(QString monospaceFamily READ monospaceFamilyValue CONSTANT)

public:
    using QObject::QObject;

    auto paragraphSizeValue() const { return paragraphSize; }
    auto bodyLineHeightValue() const { return bodyLineHeight; }
    auto headingLineHeightValue() const { return headingLineHeight; }
    auto textColorValue() const { return textColor; }
    auto mutedTextColorValue() const { return mutedTextColor; }
    auto linkColorValue() const { return linkColor; }
    auto ruleColorValue() const { return ruleColor; }
    auto borderColorValue() const { return borderColor; }
    auto gridColorValue() const { return gridColor; }
    auto codeBackgroundValue() const { return codeBackground; }
    auto codeSpanBackgroundValue() const { return codeSpanBackground; }
    auto currentEntryColorValue() const { return currentEntryColor; }
    auto blockSpacingValue() const { return blockSpacing; }
    auto monospaceFamilyValue() const { return monospaceFamily; }

    static constexpr int paragraphSize = 16;
    // Line heights as multiples of the font size: body text (paragraphs, list items, quotes,
    // table cells, footnotes) and headings.
    static constexpr qreal bodyLineHeight = 1.5;
    static constexpr qreal headingLineHeight = 1.25;
    static inline const QColor textColor{0x1F, 0x23, 0x28};
    static inline const QColor mutedTextColor{0x59, 0x63, 0x6E};
    static inline const QColor linkColor{0x09, 0x69, 0xDA};
    static inline const QColor ruleColor{0xD7, 0xDD, 0xE3};
    static inline const QColor borderColor{0xD0, 0xD7, 0xDE};
    static inline const QColor gridColor{0x9E, 0x9E, 0x9E};
    static inline const QColor codeBackground{0xEF, 0xF1, 0xF3};
    static inline const QColor codeSpanBackground = QColor::fromRgba(0xCCEFF1F3);
    static inline const QColor currentEntryColor{0x21, 0x96, 0xF3};
    static constexpr int blockSpacing = 8;
    static inline const QString monospaceFamily = QStringLiteral("monospace");

    // Rich text set as one block of the document: read in the given direction, every line exactly
    // lineHeight pixels tall (Qt puts the baseline at four fifths of it, whatever the font size,
    // so a marker and its text line up), aligned "left", "center" or "right", or at the start of
    // its direction when align is "".
    Q_INVOKABLE static QString textBlock(const QString &html, int lineHeight, bool rightToLeft,
                                         const QString &align = QString())
    {
        QString block = QStringLiteral("<div dir=\"%1\" style=\"line-height:%2px\"")
                            .arg(rightToLeft ? QLatin1String("rtl") : QLatin1String("ltr"))
                            .arg(lineHeight);
        if (!align.isEmpty())
            block += QStringLiteral(" align=\"%1\"").arg(align);
        return block + QLatin1Char('>') + html + QStringLiteral("</div>");
    }

    // Inline styles for the rich text that the parser writes.
    static inline const QString linkStyle =
        QStringLiteral("color:#0969da;text-decoration:underline");
    static inline const QString codeSpanStyle =
        QStringLiteral("font-family:monospace;background-color:rgba(239,241,243,0.8)");
};
