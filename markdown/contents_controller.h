// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// One entry of the contents: a heading and the top-level block that holds it.
struct ContentsEntry {
    Q_GADGET
    QML_VALUE_TYPE(contentsEntry)
    Q_PROPERTY(int level MEMBER level)
    Q_PROPERTY(QString html MEMBER html)
    Q_PROPERTY(QString plainText MEMBER plainText)
    Q_PROPERTY(int blockIndex MEMBER blockIndex)
    Q_PROPERTY(int entryIndex MEMBER entryIndex)
    Q_PROPERTY(bool rightToLeft MEMBER rightToLeft)

public:
    int level = 1;     // 1..6, from the heading's tag
    QString html;      // the heading's inline content, formatting kept
    QString plainText; // the same as plain text
    int blockIndex = 0;
    int entryIndex = 0;
    bool rightToLeft = false; // the heading reads right to left (its first strong character)

    bool operator==(const ContentsEntry &) const = default;
};

// The link between a document view, the contents list and whoever wants to move the view.
// Each of the three callback slots holds at most one callback; an empty slot makes its operation
// do nothing. Callbacks set from QML are tied to an owner object and only that owner empties them,
// so a view or list that goes away cannot wipe the slot of the one that replaced it.
class ContentsController : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using JumpHandler = std::function<void(int blockIndex)>;
    using IndexListener = std::function<void(int blockIndex)>;
    using ListListener = std::function<void(const QList<ContentsEntry> &entries)>;

    explicit ContentsController(QObject *parent = nullptr);

    void setJumpHandler(JumpHandler handler, QObject *owner = nullptr);
    void setIndexListener(IndexListener listener, QObject *owner = nullptr);
    void setListListener(ListListener listener, QObject *owner = nullptr);

    // QML: a function, tied to owner; release* empties the slot if owner still holds it.
    Q_INVOKABLE void setJumpHandler(QObject *owner, const QJSValue &function);
    Q_INVOKABLE void setIndexListener(QObject *owner, const QJSValue &function);
    Q_INVOKABLE void setListListener(QObject *owner, const QJSValue &function);
    Q_INVOKABLE void releaseJumpHandler(QObject *owner);
    Q_INVOKABLE void releaseListeners(QObject *owner);

    Q_INVOKABLE void publishEntries(const QList<ContentsEntry> &entries);
    Q_INVOKABLE void reportFirstVisible(int blockIndex);
    Q_INVOKABLE void jumpToBlock(int blockIndex);

    // A fresh copy of the stored entries, in insertion order.
    Q_INVOKABLE QList<ContentsEntry> entries() const;
    // The entry stored under a block index, if any.
    std::optional<ContentsEntry> entryForBlock(int blockIndex) const;
    // QML: the stored entry's entryIndex for a block, or -1.
    Q_INVOKABLE int entryIndexForBlock(int blockIndex) const;

signals:
    void entriesPublished();

private:
    template <typename Callback> struct Slot {
        Callback callback;
        QPointer<QObject> owner;
        bool ownedBy(QObject *candidate) const { return callback && owner == candidate; }
    };

    QList<ContentsEntry> m_entries;  // insertion order
    QHash<int, qsizetype> m_byBlock; // block index → position in m_entries
    Slot<JumpHandler> m_jumpHandler;
    Slot<IndexListener> m_indexListener;
    Slot<ListListener> m_listListener;
};
