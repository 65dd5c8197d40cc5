// SPDX-License-Identifier: MIT
#include "document_anchors.h"

#include <QUrl>

DocumentAnchors::DocumentAnchors(const markdown::Document &document)
{
    // As GitHub numbers repeated anchors: the second "a" is "a-1", and a number already taken by
    // a heading of that very text is passed over.
    QHash<QString, int> repeats;
    for (const markdown::Heading &heading : document.headings) {
        const QString base = slug(heading.plainText);
        QString anchor = base;
        while (m_blocks.contains(anchor)) {
            const int repeat = ++repeats[base];
            anchor = base + QLatin1Char('-') + QString::number(repeat);
        }
        m_blocks.insert(anchor, heading.blockIndex);
    }
    for (const markdown::Footnote &footnote : document.footnotes) {
        m_blocks.insert(QStringLiteral("fn-") + footnote.label, footnote.block);
        for (std::size_t k = 0; k < footnote.citations.size(); ++k) {
            QString anchor = QStringLiteral("fnref-") + footnote.label;
            if (k > 0)
                anchor += QLatin1Char('-') + QString::number(k + 1);
            m_blocks.insert(anchor, footnote.citations[k]);
        }
    }
}

int DocumentAnchors::blockFor(QStringView anchor) const
{
    const QString prefix = QStringLiteral("user-content-");
    const QString decoded = QUrl::fromPercentEncoding(anchor.toUtf8());
    for (QString candidate : {anchor.toString(), decoded}) {
        if (candidate.startsWith(prefix))
            candidate.remove(0, prefix.size());
        for (const QString &key : {candidate, candidate.toLower()}) {
            const auto found = m_blocks.constFind(key);
            if (found != m_blocks.cend())
                return *found;
        }
    }
    return -1;
}

QString DocumentAnchors::slug(QStringView heading)
{
    QString anchor;
    anchor.reserve(heading.size());
    for (const char32_t c : heading.toString().toLower().toUcs4()) {
        if (c == U' ')
            anchor += QLatin1Char('-');
        else if (QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'-' ||
                 QChar::category(c) == QChar::Punctuation_Connector)
            anchor += QString::fromUcs4(&c, 1);
    }
    return anchor;
}
