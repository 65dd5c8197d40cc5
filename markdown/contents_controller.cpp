// SPDX-License-Identifier: MIT
#include "contents_controller.h"

#include <QJSEngine>

ContentsController::ContentsController(QObject *parent) : QObject(parent) {}

void ContentsController::setJumpHandler(JumpHandler handler, QObject *owner)
{
    m_jumpHandler = {std::move(handler), owner};
}

void ContentsController::setIndexListener(IndexListener listener, QObject *owner)
{
    m_indexListener = {std::move(listener), owner};
}

void ContentsController::setListListener(ListListener listener, QObject *owner)
{
    m_listListener = {std::move(listener), owner};
}

namespace {
// Wraps a QML function so that it is never called once its owner is gone.
std::function<void(const QJSValueList &)> wrap(QObject *owner, const QJSValue &function)
{
    if (!function.isCallable())
        return {};
    QPointer<QObject> guard(owner);
    return [guard, function](const QJSValueList &args) {
        if (guard)
            QJSValue(function).call(args);
    };
}
} // namespace

void ContentsController::setJumpHandler(QObject *owner, const QJSValue &function)
{
    auto call = wrap(owner, function);
    setJumpHandler(call ? JumpHandler([call](int i) { call({i}); }) : JumpHandler(), owner);
}

void ContentsController::setIndexListener(QObject *owner, const QJSValue &function)
{
    auto call = wrap(owner, function);
    setIndexListener(call ? IndexListener([call](int i) { call({i}); }) : IndexListener(), owner);
}

void ContentsController::setListListener(QObject *owner, const QJSValue &function)
{
    auto call = wrap(owner, function);
    if (!call) {
        setListListener(ListListener(), owner);
        return;
    }
    QPointer<QObject> guard(owner);
    setListListener(
        [call, guard](const QList<ContentsEntry> &entries) {
            QJSEngine *engine = guard ? qjsEngine(guard.data()) : nullptr;
            if (engine)
                call({engine->toScriptValue(entries)});
        },
        owner);
}

void ContentsController::releaseJumpHandler(QObject *owner)
{
    if (m_jumpHandler.ownedBy(owner))
        m_jumpHandler = {};
}

void ContentsController::releaseListeners(QObject *owner)
{
    if (m_indexListener.ownedBy(owner))
        m_indexListener = {};
    if (m_listListener.ownedBy(owner))
        m_listListener = {};
}

void ContentsController::publishEntries(const QList<ContentsEntry> &entries)
{
    m_entries.clear();
    m_byBlock.clear();
    for (const ContentsEntry &entry : entries) {
        const auto found = m_byBlock.constFind(entry.blockIndex);
        if (found != m_byBlock.cend()) {
            m_entries[*found] = entry; // a later heading of the same block takes the earlier place
        } else {
            m_byBlock.insert(entry.blockIndex, m_entries.size());
            m_entries.append(entry);
        }
    }
    if (m_listListener.callback)
        m_listListener.callback(entries);
    emit entriesPublished();
}

void ContentsController::reportFirstVisible(int blockIndex)
{
    if (m_indexListener.callback)
        m_indexListener.callback(blockIndex);
}

void ContentsController::jumpToBlock(int blockIndex)
{
    if (m_jumpHandler.callback)
        m_jumpHandler.callback(blockIndex);
}

QList<ContentsEntry> ContentsController::entries() const
{
    QList<ContentsEntry> copy = m_entries;
    copy.detach();
    return copy;
}

std::optional<ContentsEntry> ContentsController::entryForBlock(int blockIndex) const
{
    const auto found = m_byBlock.constFind(blockIndex);
    if (found == m_byBlock.cend())
        return std::nullopt;
    return m_entries.at(*found);
}

int ContentsController::entryIndexForBlock(int blockIndex) const
{
    const auto entry = entryForBlock(blockIndex);
    return entry ? entry->entryIndex : -1;
}
