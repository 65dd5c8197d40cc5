// SPDX-License-Identifier: MIT
#include "font_fallbacks.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestFontFallbacks : public QObject {
    Q_OBJECT

private slots:
    void cjkVariant_data();
    void cjkVariant();
    void onlyInstalledFallbacks_data();
    void onlyInstalledFallbacks();
    void applyKeepsTheTextFontFirst();
};

void TestFontFallbacks::cjkVariant_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("family");

    QTest::newRow("korean") << u"ko_KR"_s << u"Noto Sans CJK KR"_s;
    QTest::newRow("japanese") << u"ja_JP"_s << u"Noto Sans CJK JP"_s;
    QTest::newRow("simplified chinese") << u"zh_CN"_s << u"Noto Sans CJK SC"_s;
    QTest::newRow("chinese of singapore") << u"zh_SG"_s << u"Noto Sans CJK SC"_s;
    QTest::newRow("traditional chinese of taiwan") << u"zh_TW"_s << u"Noto Sans CJK TC"_s;
    QTest::newRow("traditional script") << u"zh_Hant_US"_s << u"Noto Sans CJK TC"_s;
    QTest::newRow("hong kong") << u"zh_HK"_s << u"Noto Sans CJK HK"_s;
    QTest::newRow("english") << u"en_US"_s << u"Noto Sans CJK JP"_s;
    QTest::newRow("persian") << u"fa_IR"_s << u"Noto Sans CJK JP"_s;
}

void TestFontFallbacks::cjkVariant()
{
    QFETCH(QString, locale);
    QFETCH(QString, family);

    QCOMPARE(FontFallbacks::cjkFamily(QLocale(locale)), family);
}

void TestFontFallbacks::onlyInstalledFallbacks_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("families");

    const QStringList base{u"DejaVu Sans"_s};
    QTest::newRow("both") << QStringList{u"Noto Color Emoji"_s, u"Noto Sans CJK KR"_s}
                          << (base + QStringList{u"Noto Color Emoji"_s, u"Noto Sans CJK KR"_s});
    QTest::newRow("emoji only") << QStringList{u"Noto Color Emoji"_s}
                                << (base + QStringList{u"Noto Color Emoji"_s});
    QTest::newRow("another cjk variant only") << QStringList{u"Noto Sans CJK JP"_s} << base;
    QTest::newRow("neither") << QStringList{} << base;
}

void TestFontFallbacks::onlyInstalledFallbacks()
{
    QFETCH(QStringList, installed);
    QFETCH(QStringList, families);

    const QStringList chosen =
        FontFallbacks::families({u"DejaVu Sans"_s}, QLocale(u"ko_KR"_s),
                                [&](const QString &family) { return installed.contains(family); });
    QCOMPARE(chosen, families);
}

// Whatever this machine has installed: text is drawn in the same font as before, and nothing
// missing is named.
void TestFontFallbacks::applyKeepsTheTextFontFirst()
{
    const QString drawnIn = QFontInfo(QGuiApplication::font()).family();
    FontFallbacks::apply();
    const QStringList after = QGuiApplication::font().families();
    QCOMPARE(after.first(), drawnIn);
    QCOMPARE(QFontInfo(QGuiApplication::font()).family(), drawnIn);
    for (const QString &family : after.mid(1))
        QVERIFY2(QFontDatabase::hasFamily(family), qPrintable(family));
    // A second call changes nothing.
    FontFallbacks::apply();
    QCOMPARE(QGuiApplication::font().families(), after);
}

QTEST_MAIN(TestFontFallbacks)
#include "tst_font_fallbacks.moc"
