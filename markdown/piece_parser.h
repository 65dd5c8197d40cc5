// SPDX-License-Identifier: MIT
#pragma once

#include "document.h"

#include <QByteArrayView>

namespace markdown {

struct Piece {
    Document document;
    // The piece ends inside a top-level code or HTML block that a heading would not have ended.
    bool endsOpen = false;
};

// Parses one piece of the text with cmark-gfm and its extensions, after the prelude of link
// reference and footnote definitions (see piece_cutter.h), and converts the tree. With checkEnd,
// says whether the piece ends inside a block that the text after it could still belong to.
Piece parsePiece(QByteArrayView prelude, QByteArrayView text, bool checkEnd);

} // namespace markdown
