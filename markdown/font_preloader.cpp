// SPDX-License-Identifier: MIT
#include "font_preloader.h"

#include "parse_pool.h"

#include <QtConcurrent>

namespace markdown {

namespace {

// Enough to bring in the fonts a script needs; a longer sample only costs time.
constexpr qsizetype sampleLength = 16;

bool sharedByScripts(QChar::Script script)
{
    return script == QChar::Script_Common || script == QChar::Script_Inherited ||
           script == QChar::Script_Unknown;
}

} // namespace

std::vector<ScriptSample> scriptSamples(QStringView text)
{
    std::vector<ScriptSample> samples;
    std::bitset<QChar::ScriptCount> seen;
    seen.set(QChar::Script_Latin);
    const qsizetype size = text.size();
    qsizetype at = 0;
    // The code point at `at` and the code units it takes.
    auto codePoint = [&](qsizetype from, qsizetype &units) -> char32_t {
        const QChar unit = text[from];
        if (unit.isHighSurrogate() && from + 1 < size && text[from + 1].isLowSurrogate()) {
            units = 2;
            return QChar::surrogateToUcs4(unit, text[from + 1]);
        }
        units = 1;
        return unit.unicode();
    };
    while (at < size) {
        if (text[at].unicode() < 0x80) { // ASCII: Latin or shared
            ++at;
            continue;
        }
        qsizetype units = 1;
        const QChar::Script script = QChar::script(codePoint(at, units));
        if (sharedByScripts(script) || seen.test(script)) {
            at += units;
            continue;
        }
        seen.set(script);
        // The run of this script, with the marks and punctuation inside it.
        qsizetype end = at + units;
        while (end < size && end - at < sampleLength && text[end].unicode() >= 0x80) {
            qsizetype next = 1;
            const QChar::Script following = QChar::script(codePoint(end, next));
            if (following != script && !sharedByScripts(following))
                break;
            end += next;
        }
        samples.push_back({script, text.mid(at, end - at).toString()});
        at = end;
    }
    return samples;
}

} // namespace markdown

FontPreloader::FontPreloader(QObject *parent) : QObject(parent)
{
    // One script a turn: the window draws and answers in between.
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, &FontPreloader::loadNext);
    connect(&m_scan, &QFutureWatcherBase::finished, this, [this] {
        m_pending = m_scan.result();
        loadNext();
    });
}

FontPreloader::~FontPreloader()
{
    m_scan.waitForFinished();
}

void FontPreloader::preload(const QString &text, const QFont &font)
{
    preload(QtFuture::makeReadyFuture(text), font);
}

void FontPreloader::preload(QFuture<QString> text, const QFont &font)
{
    m_pending.clear();
    m_next.stop();
    m_font = font;
    m_scan.setFuture(QtConcurrent::run(&markdown::parsePool(),
                                       [text] { return markdown::scriptSamples(text.result()); }));
}

void FontPreloader::loadNext()
{
    while (!m_pending.empty() && m_loaded.test(m_pending.front().script))
        m_pending.erase(m_pending.begin());
    if (m_pending.empty()) {
        emit finished();
        return;
    }
    const markdown::ScriptSample sample = m_pending.front();
    m_pending.erase(m_pending.begin());
    // Shaping the line is what opens the fonts.
    auto layout = std::make_unique<QTextLayout>(sample.text, m_font);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    m_layouts.push_back(std::move(layout));
    m_loaded.set(sample.script);
    m_next.start();
}
