// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QFont>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QTextLayout>
#include <QTimer>
#include <bitset>
#include <memory>
#include <vector>

namespace markdown {

struct ScriptSample {
    QChar::Script script;
    QString text; // a few characters of its first run in the text

    bool operator==(const ScriptSample &) const = default;
};

// A sample of every script in the text but Latin and the characters that all scripts share
// (digits, punctuation, combining marks), in the order they first appear. Safe on any thread.
std::vector<ScriptSample> scriptSamples(QStringView text);

} // namespace markdown

// Loads the fonts that a document's scripts need before the reader scrolls to them. The first
// Han or Devanagari text that a process draws makes Qt open every fallback font it tries, up to a
// tenth of a second in the frame that shows it. The text's scripts are found on a worker; their
// fonts are loaded on this object's thread, where Qt keeps the fonts it has loaded, one script a
// turn of the event loop, and kept for the next documents.
class FontPreloader : public QObject {
    Q_OBJECT

public:
    explicit FontPreloader(QObject *parent = nullptr);
    ~FontPreloader() override;

    // Starts on a new text, dropping what was still to load for the last one.
    void preload(const QString &text, const QFont &font);
    // The same for a text still being made; the worker waits for it.
    void preload(QFuture<QString> text, const QFont &font);
    // The scripts whose fonts are loaded so far.
    int loadedScripts() const { return int(m_loaded.count()); }

signals:
    // Everything the last text asked for is loaded.
    void finished();

private:
    void loadNext();

    QFont m_font;
    std::vector<markdown::ScriptSample> m_pending;
    // Laid out samples hold on to the fonts they needed: Qt lets unused fonts go.
    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
    std::bitset<QChar::ScriptCount> m_loaded;
    QFutureWatcher<std::vector<markdown::ScriptSample>> m_scan;
    QTimer m_next;
};
