// SPDX-License-Identifier: MIT
#include "material_scheme.h"
#include "scheme_colors.h"

#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

QRgb parseColor(const QString &hex)
{
    return QColor(hex).rgb();
}

// Our solver and the reference may land on either side of a rounding boundary.
bool channelsClose(QRgb actual, QRgb expected)
{
    return std::abs(qRed(actual) - qRed(expected)) <= 1 &&
           std::abs(qGreen(actual) - qGreen(expected)) <= 1 &&
           std::abs(qBlue(actual) - qBlue(expected)) <= 1;
}

QString hex(QRgb rgb)
{
    return QColor(rgb).name(QColor::HexRgb).toUpper();
}

double hueDistance(double a, double b)
{
    return 180.0 - std::abs(std::abs(a - b) - 180.0);
}

} // namespace

class TestMaterialScheme : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void role_data();
    void role();
    void schemeColorsProperty_data() { role_data(); }
    void schemeColorsProperty();
    void primaryPaletteTone_data();
    void primaryPaletteTone();
    void seedHct();
    void hctSample_data();
    void hctSample();
    void outOfGamut_data();
    void outOfGamut();

private:
    QJsonObject m_fixture;
    MaterialScheme m_scheme = MaterialScheme::tonalSpot(0xFF0969DA);
};

void TestMaterialScheme::initTestCase()
{
    QFile file(PAGELARK_TEST_FIXTURES "/material3-seed-0969DA.json");
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    m_fixture = QJsonDocument::fromJson(file.readAll()).object();
    QVERIFY(!m_fixture.isEmpty());
    QCOMPARE(parseColor(m_fixture["seed"].toString()), qRgb(0x09, 0x69, 0xDA));
}

void TestMaterialScheme::role_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRgb>("expected");
    const QJsonObject roles = m_fixture["roles"].toObject();
    QVERIFY(!roles.isEmpty());
    for (auto it = roles.begin(); it != roles.end(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key() << parseColor(it.value().toString());
}

void TestMaterialScheme::role()
{
    QFETCH(QString, name);
    QFETCH(QRgb, expected);
    const auto roles = MaterialScheme::roles();
    const auto it = std::find_if(roles.begin(), roles.end(),
                                 [&](const MaterialScheme::Role &r) { return name == r.name; });
    QVERIFY2(it != roles.end(), "no such role");
    const QRgb actual = m_scheme.*it->color;
    QVERIFY2(channelsClose(actual, expected),
             qPrintable(QStringLiteral("got %1, want %2").arg(hex(actual), hex(expected))));
}

void TestMaterialScheme::schemeColorsProperty()
{
    QFETCH(QString, name);
    QFETCH(QRgb, expected);
    SchemeColors colors;
    const QVariant value = colors.property(name.toLatin1().constData());
    QVERIFY2(value.isValid(), "no such property");
    const QRgb actual = value.value<QColor>().rgba();
    QCOMPARE(qAlpha(actual), 255);
    QVERIFY2(channelsClose(actual, expected),
             qPrintable(QStringLiteral("got %1, want %2").arg(hex(actual), hex(expected))));
}

void TestMaterialScheme::primaryPaletteTone_data()
{
    QTest::addColumn<int>("tone");
    QTest::addColumn<QRgb>("expected");
    const QJsonObject tones = m_fixture["primaryPaletteTones"].toObject();
    QVERIFY(!tones.isEmpty());
    for (auto it = tones.begin(); it != tones.end(); ++it)
        QTest::newRow(qPrintable("tone " + it.key()))
            << it.key().toInt() << parseColor(it.value().toString());
}

void TestMaterialScheme::primaryPaletteTone()
{
    QFETCH(int, tone);
    QFETCH(QRgb, expected);
    const QRgb actual = m_scheme.primaryPalette.tone(tone);
    QVERIFY2(channelsClose(actual, expected),
             qPrintable(QStringLiteral("got %1, want %2").arg(hex(actual), hex(expected))));
}

void TestMaterialScheme::seedHct()
{
    const QJsonObject expected = m_fixture["seedHct"].toObject();
    const Hct seed = Hct::fromRgb(parseColor(m_fixture["seed"].toString()));
    QVERIFY(std::abs(seed.hue() - expected["hue"].toDouble()) < 0.01);
    QVERIFY(std::abs(seed.chroma() - expected["chroma"].toDouble()) < 0.01);
    QVERIFY(std::abs(seed.tone() - expected["tone"].toDouble()) < 0.01);
    // Every palette of the scheme shares the seed's hue, save tertiary and error.
    QVERIFY(std::abs(m_scheme.primaryPalette.hue() - seed.hue()) < 0.01);
    QVERIFY(std::abs(m_scheme.neutralPalette.hue() - seed.hue()) < 0.01);
}

void TestMaterialScheme::hctSample_data()
{
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("tone");
    const QJsonArray samples = m_fixture["hctSamples"].toArray();
    QVERIFY(!samples.isEmpty());
    for (const QJsonValue &value : samples) {
        const QJsonObject s = value.toObject();
        QTest::newRow(qPrintable(s["color"].toString()))
            << parseColor(s["color"].toString()) << s["hue"].toDouble() << s["chroma"].toDouble()
            << s["tone"].toDouble();
    }
}

void TestMaterialScheme::hctSample()
{
    QFETCH(QRgb, color);
    QFETCH(double, hue);
    QFETCH(double, chroma);
    QFETCH(double, tone);
    const Hct hct = Hct::fromRgb(color);
    QVERIFY2(std::abs(hct.hue() - hue) < 0.01, qPrintable(QString::number(hct.hue())));
    QVERIFY2(std::abs(hct.chroma() - chroma) < 0.01, qPrintable(QString::number(hct.chroma())));
    QVERIFY2(std::abs(hct.tone() - tone) < 0.01, qPrintable(QString::number(hct.tone())));
    // Solving for a colour's own coordinates must find the colour again.
    const QRgb solved = Hct::from(hue, chroma, tone).toRgb();
    QVERIFY2(channelsClose(solved, color),
             qPrintable(QStringLiteral("got %1, want %2").arg(hex(solved), hex(color))));
}

void TestMaterialScheme::outOfGamut_data()
{
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("tone");
    QTest::newRow("red, mid tone") << 27.0 << 50.0;
    QTest::newRow("yellow, light") << 100.0 << 90.0;
    QTest::newRow("green, mid tone") << 142.0 << 60.0;
    QTest::newRow("cyan, light") << 200.0 << 80.0;
    QTest::newRow("blue, dark") << 282.0 << 20.0;
    QTest::newRow("seed hue, light") << 265.6 << 95.0;
    QTest::newRow("magenta, dark") << 330.0 << 30.0;
}

void TestMaterialScheme::outOfGamut()
{
    QFETCH(double, hue);
    QFETCH(double, tone);
    // No sRGB colour has chroma 200: the solver keeps hue and tone and gives up chroma,
    // landing on the surface of the RGB cube.
    const Hct hct = Hct::from(hue, 200.0, tone);
    QVERIFY2(hueDistance(hct.hue(), hue) < 2.0, qPrintable(QString::number(hct.hue())));
    QVERIFY2(std::abs(hct.tone() - tone) < 0.5, qPrintable(QString::number(hct.tone())));
    QVERIFY(hct.chroma() < 200.0);
    const QRgb rgb = hct.toRgb();
    const auto onSurface = [](int c) { return c == 0 || c == 255; };
    QVERIFY2(onSurface(qRed(rgb)) || onSurface(qGreen(rgb)) || onSurface(qBlue(rgb)),
             qPrintable(hex(rgb)));
    // A little less chroma is still reachable and keeps the hue.
    const Hct inside = Hct::from(hue, hct.chroma() - 5.0, tone);
    QVERIFY(std::abs(inside.chroma() - (hct.chroma() - 5.0)) < 1.0);
}

QTEST_GUILESS_MAIN(TestMaterialScheme)
#include "tst_material_scheme.moc"
