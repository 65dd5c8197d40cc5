// SPDX-License-Identifier: MIT
// parse(): the input bounds, the cuts into pieces, the pieces parsed on several threads, and the
// pieces joined into one document.
#include "markdown_blocks.h"

#include "document_join.h"
#include "input_bounds.h"
#include "parse_pieces.h"
#include "piece_cutter.h"
#include "piece_parser.h"

#include <QByteArray>
#include <algorithm>

namespace markdown {
namespace {

constexpr int preludeScale = 4;

// cmark skips a byte-order mark at the start of its input, which the first piece's would not be
// once a prelude stands before it.
void dropByteOrderMark(QByteArray &text)
{
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
}

Document parseText(QByteArray text, qsizetype pieceBytes, int preludeScale, std::stop_token stop,
                   const ParseBudget &budget)
{
    dropByteOrderMark(text);
    if (QByteArray bounded = boundInput(text); !bounded.isNull())
        text = std::move(bounded);

    Cuts cuts = cutIntoPieces(text, qMax<qsizetype>(1, pieceBytes), preludeScale);
    if (!cuts.prelude.isEmpty()) {
        const Document alone = parsePiece({}, cuts.prelude, false).document;
        if (!alone.blocks.empty() || !alone.headings.empty())
            cuts = Cuts();
    }
    const std::vector<qsizetype> &starts = cuts.starts;
    std::vector<Piece> pieces = parsePieces(text, starts, cuts.prelude, false, stop, budget);
    if (stop.stop_requested())
        return {};
    DocumentJoin join;
    std::size_t blocks = 0;
    for (const Piece &piece : pieces)
        blocks += piece.document.blocks.size();
    join.reserveBlocks(blocks);
    const auto boundary = [&](std::size_t piece) {
        return piece < starts.size() ? starts[piece] : text.size();
    };
    // Line feeds before each piece, counted as the pieces are added.
    int lines = 0;
    qsizetype counted = 0;
    const auto linesBefore = [&](qsizetype start) {
        lines += int(std::count(text.data() + counted, text.data() + start, '\n'));
        counted = start;
        return lines;
    };
    for (std::size_t i = 0; i < pieces.size();) {
        if (!pieces[i].endsOpen) {
            join.append(std::move(pieces[i].document), linesBefore(starts[i]));
            ++i;
            continue;
        }
        // The cut after this piece fell inside a block left open: the piece is parsed again with
        // the next one, and if that cut fails too, with all the rest.
        const bool more = i + 2 < pieces.size();
        Piece merged = std::move(parsePieces(text.mid(starts[i], boundary(i + 2) - starts[i]), {0},
                                             cuts.prelude, more, stop, budget)
                                     .at(0));
        std::size_t next = i + 2;
        if (merged.endsOpen) {
            merged = std::move(
                parsePieces(text.mid(starts[i]), {0}, cuts.prelude, false, stop, budget).at(0));
            next = pieces.size();
        }
        if (stop.stop_requested())
            return {};
        join.append(std::move(merged.document), linesBefore(starts[i]));
        i = next;
    }
    return join.finish();
}

} // namespace

int pieceCount(QByteArrayView utf8, qsizetype pieceBytes)
{
    QByteArray text = boundInput(utf8);
    if (text.isNull())
        text = utf8.toByteArray();
    dropByteOrderMark(text);
    Cuts cuts = cutIntoPieces(text, qMax<qsizetype>(1, pieceBytes), 0);
    if (!cuts.prelude.isEmpty() && !parsePiece({}, cuts.prelude, false).document.blocks.empty())
        return 1;
    return int(cuts.starts.size());
}

Document parse(QByteArrayView utf8, qsizetype pieceBytes, std::stop_token stop,
               const ParseBudget &budget)
{
    return parseText(utf8.toByteArray(), pieceBytes, 0, std::move(stop), budget);
}

Document parse(QStringView text, std::stop_token stop)
{
    return parse(text.toUtf8(), std::move(stop));
}

Document parse(QByteArray utf8, std::stop_token stop)
{
    // Every piece is read after the prelude of definitions: pieces are made four times larger
    // than it at least, so that it costs little. Larger pieces would leave fewer of them to share
    // out among the threads (on the real corpus, with a prelude of 300 KB: 18 pieces parse in
    // 10-15 % less time than 9 on two cores).
    return parseText(std::move(utf8), defaultPieceBytes, preludeScale, std::move(stop),
                     ParseBudget());
}

} // namespace markdown
