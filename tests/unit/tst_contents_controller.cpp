// SPDX-License-Identifier: MIT
#include "block_model.h"
#include "contents_controller.h"

#include <QSignalSpy>
#include <QTest>

// The link between the document view, the contents list and whoever moves the view, and the
// headings the block model makes for it.
class TestContentsController : public QObject {
    Q_OBJECT

private slots:
    void emptyController();
    void publishKeepsInsertionOrderAndReplacesSharedBlocks();
    void entriesAreAFreshCopy();
    void slotsHoldOneCallbackAndEmptySlotsDoNothing();
    void releaseOnlyEmptiesTheOwnersSlot();
    void blockModelNumbersBlocksAndHeadings_data();
    void blockModelNumbersBlocksAndHeadings();
    void blockModelTakesAParsedDocumentWithoutParsing();
};

void TestContentsController::emptyController()
{
    ContentsController controller;
    // A controller that was given nothing answers with an empty list, not an error.
    QVERIFY(controller.entries().isEmpty());
    controller.jumpToBlock(3); // no view: nothing happens
    // No index listener is set either, so the report is dropped.
    controller.reportFirstVisible(2);
    QCOMPARE(controller.entryIndexForBlock(0), -1);
}

void TestContentsController::publishKeepsInsertionOrderAndReplacesSharedBlocks()
{
    ContentsController controller;
    QList<QList<ContentsEntry>> heard;
    // Keeps a copy of each list heard, so that both the number of calls and their contents can be
    // checked.
    controller.setListListener([&heard](const QList<ContentsEntry> &list) { heard.append(list); });

    // Two headings in one quote (block 1): the later takes the earlier's place.
    const QList<ContentsEntry> published = {
        {1, "A", "A", 0, 0}, {2, "B", "B", 1, 1}, {2, "C", "C", 1, 2}, {1, "D", "D", 4, 3}};
    controller.publishEntries(published);

    const QList<ContentsEntry> entries = controller.entries();
    // Four headings go in and three come back: B and C both lie in block 1, so C stands where B
    // was, between A and D, instead of moving to the end.
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).plainText, QStringLiteral("A"));
    QCOMPARE(entries.at(1).plainText, QStringLiteral("C"));
    QCOMPARE(entries.at(2).plainText, QStringLiteral("D"));
    // The listener hears every heading, the very list published.
    QCOMPARE(heard.size(), 1);
    QCOMPARE(heard.first(), published);
    // The answer is the heading's own entryIndex, not its place in entries(): C is at position 1
    // there but gives 2, its place in the full published list.
    QCOMPARE(controller.entryIndexForBlock(1), 2);
    // Block 2 lies between the headings in blocks 1 and 4 but has none itself. The lookup gives -1
    // and does not fall back to the heading above.
    QCOMPARE(controller.entryIndexForBlock(2), -1);

    // A new publication replaces everything.
    controller.publishEntries({{3, "E", "E", 7, 0}});
    QCOMPARE(controller.entries().size(), 1);
    // The lookup by block has to be emptied along with the list, or block 1 would still lead to C.
    QCOMPARE(controller.entryIndexForBlock(1), -1);
}

void TestContentsController::entriesAreAFreshCopy()
{
    ContentsController controller;
    controller.publishEntries({{1, "A", "A", 0, 0}});
    QList<ContentsEntry> copy = controller.entries();
    // Changes the caller's list only. The controller must not see the 99 or the added B.
    copy[0].blockIndex = 99;
    copy.append({1, "B", "B", 2, 1});
    // Publishing after the edits tests both directions: the copy keeps its 99, and the controller
    // holds just the new entry with block 5.
    controller.publishEntries({{1, "Z", "Z", 5, 0}});
    QCOMPARE(copy.at(0).blockIndex, 99);
    QCOMPARE(controller.entries().size(), 1);
    QCOMPARE(controller.entries().at(0).blockIndex, 5);
}

void TestContentsController::slotsHoldOneCallbackAndEmptySlotsDoNothing()
{
    ContentsController controller;
    QList<QString> calls;
    controller.setJumpHandler([&calls](int i) { calls.append(QStringLiteral("first %1").arg(i)); });
    // Setting a handler replaces the one before, so jumpToBlock(4) below gives "second 4" and no
    // "first 4".
    controller.setJumpHandler(
        [&calls](int i) { calls.append(QStringLiteral("second %1").arg(i)); });
    // A slot of its own: setting it leaves the jump handler in place.
    controller.setIndexListener(
        [&calls](int i) { calls.append(QStringLiteral("index %1").arg(i)); });
    controller.jumpToBlock(4);
    controller.reportFirstVisible(6);
    QCOMPARE(calls, (QList<QString>{"second 4", "index 6"}));

    // An empty callback clears the slot. The jump to 5 must then add nothing, which leaves the two
    // calls from before.
    controller.setJumpHandler({});
    controller.jumpToBlock(5);
    QCOMPARE(calls.size(), 2);
}

void TestContentsController::releaseOnlyEmptiesTheOwnersSlot()
{
    ContentsController controller;
    QObject oldView, newView;
    int jumps = 0;
    // The second argument names the owner, which releaseJumpHandler compares before it empties the
    // slot.
    controller.setJumpHandler([](int) {}, &oldView);
    controller.setJumpHandler([&jumps](int) { ++jumps; }, &newView);
    controller.releaseJumpHandler(&oldView); // the old view goes after the new one came
    controller.jumpToBlock(1);
    // Had the old view's release emptied the slot regardless of owner, this jump would be lost and
    // the count would be 0.
    QCOMPARE(jumps, 1);
    controller.releaseJumpHandler(&newView);
    controller.jumpToBlock(1);
    // The current owner's release does empty the slot, so the count stays at 1.
    QCOMPARE(jumps, 1);
}

void TestContentsController::blockModelNumbersBlocksAndHeadings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("blocks");
    // The block index of each heading in document order, with repeats where headings share a
    // block.
    QTest::addColumn<QList<int>>("headingBlocks");

    QTest::newRow("empty") << QString() << 0 << QList<int>{};
    // Only top-level blocks count: the heading, the whole list with the code inside it, and the
    // fenced code make 3.
    QTest::newRow("list with a nested code block is one block")
        << "# T\n\n- a\n\n      code\n- b\n\n```\nx\n```\n"
        << 3 << QList<int>{0};
    // The paragraph is block 0, the quote with both its headings is block 1, and the last heading
    // is block 2.
    QTest::newRow("headings in a quote share its block") << "para\n\n> # One\n> ## Two\n\n# Three\n"
                                                         << 3 << QList<int>{1, 1, 2};
    // The heading takes the index of the list around it, 0.
    QTest::newRow("heading inside a list item") << "- # In list\n\n# Out\n"
                                                << 2 << QList<int>{0, 1};
    // The HTML and the rule each take a block number but give no heading.
    QTest::newRow("html shown as a block") << "<div>\nhi\n</div>\n\n---\n" << 2 << QList<int>{};
}

void TestContentsController::blockModelNumbersBlocksAndHeadings()
{
    QFETCH(QString, text);
    QFETCH(int, blocks);
    QFETCH(QList<int>, headingBlocks);

    BlockModel model;
    model.setText(text);
    QCOMPARE(model.rowCount(), blocks);
    const QList<ContentsEntry> entries = model.contentsEntries();
    QList<int> indexes;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        indexes.append(entries.at(i).blockIndex);
        // Entries are numbered straight through, even where the block index repeats: the quote row
        // has blocks 1, 1, 2 but entries 0, 1, 2.
        QCOMPARE(entries.at(i).entryIndex, int(i));
    }
    QCOMPARE(indexes, headingBlocks);
}

void TestContentsController::blockModelTakesAParsedDocumentWithoutParsing()
{
    BlockModel model;
    // Has to be connected before setDocument, or the signal would be missed.
    QSignalSpy changed(&model, &BlockModel::documentChanged);
    const QString text = QStringLiteral("# A\n\nb\n");
    auto parsed = std::make_shared<const markdown::Document>(markdown::parse(text));
    // The model takes the source along with the parsed tree, because text() has to return it
    // unchanged.
    model.setDocument(text, parsed);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.generation(), 1);
    QCOMPARE(model.text(), text);
    QCOMPARE(model.rowCount(), 2);
    // Raw HTML inside a paragraph stays visible as text.
    model.setText(QStringLiteral("a<br>b"));
    const QVariantMap block = model.data(model.index(0), BlockModel::BlockRole).toMap();
    // Follows the first row's block to its first content item, whose html must hold the tag in
    // escaped form.
    const QString html = block.value("content").toList().first().toMap().value("html").toString();
    QVERIFY2(html.contains(QStringLiteral("&lt;br&gt;")), qPrintable(html));
}

QTEST_MAIN(TestContentsController)
#include "tst_contents_controller.moc"
