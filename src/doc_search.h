// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QStringView>

// One source line that contains the search query. The contents place it in its heading's
// section (ContentsController::blockForLine).
struct SearchHit {
    int line = 0; // lines cut at "\n" and counted from 0

    bool operator==(const SearchHit &) const = default;
};

// One hit per line of text that contains query, compared case-insensitively, in line order.
// A query that is blank after trimming finds nothing; otherwise it is matched untrimmed.
QList<SearchHit> findHits(QStringView text, QStringView query);
