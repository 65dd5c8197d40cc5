// SPDX-License-Identifier: MIT
#pragma once

#include "markdown_blocks.h"

#include <QHash>
#include <QString>
#include <QStringView>

// The places a link inside a document can point at, as GitHub names them: every heading by its
// anchor ("#installation", "#faq-1" for the second "FAQ"), every cited footnote ("#fn-label") and
// every citation of one ("#fnref-label", "#fnref-label-2" for the second).
class DocumentAnchors {
public:
    explicit DocumentAnchors(const markdown::Document &document);

    // The top-level block an anchor (without its "#") points into, or -1 when none matches.
    // Matching is exact first, then as GitHub's page falls back: lower-cased, percent-decoded,
    // without the "user-content-" prefix GitHub gives its ids.
    int blockFor(QStringView anchor) const;

    // GitHub's anchor for a heading's text: lower case, punctuation and symbols dropped, spaces
    // to hyphens. Repeats are numbered by the caller.
    static QString slug(QStringView heading);

private:
    QHash<QString, int> m_blocks;
};
