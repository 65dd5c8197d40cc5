// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QStringView>

// One source line that contains the search query.
struct SearchHit {
    // Position of the last heading line at or before the hit's line in the list of
    // headingLineNumbers(); -1 when the line comes before every heading line.
    int headingIndex = -1;

    bool operator==(const SearchHit &) const = default;
};

// Ascending numbers of the ATX heading lines of text, skipping fenced code. Lines are cut at
// "\n" only and numbered from 0.
QList<int> headingLineNumbers(QStringView text);

// One hit per line of text that contains query, compared case-insensitively, in line order.
// A query that is blank after trimming finds nothing; otherwise it is matched untrimmed.
QList<SearchHit> findHits(QStringView text, QStringView query);
