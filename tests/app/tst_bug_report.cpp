// SPDX-License-Identifier: MIT
#include "bug_report.h"
#include "error.h"
#include "url_launcher.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>
#include <QUrl>

namespace {

// Builds bug-report URIs from a description, an optional document path and a set of diagnostics,
// then checks the location text, the decoded body, the percent-encoding, the address and subject,
// and the hand-over to a launcher. The data-driven slots take their rows from a partner slot
// ending in _data, and a row marks an absent value with an invalid QVariant that becomes an empty
// optional. Tests of the body first cut it out of the URI with encodedBody(). The sending tests
// use a fake that records URLs instead of opening them.
const QString subjectPrefix = QStringLiteral("?subject=Pagelark%20bug%20report&body=");

// Answers as the test sets it up: m_fail makes openUrl() throw, otherwise m_answer is returned.
class FakeLauncher : public UrlLauncher {
public:
    bool openUrl(const QUrl &url) override
    {
        // Recorded before the throw, so a test can still count the attempt when the launcher
        // fails.
        m_urls.append(url);
        if (m_fail)
            throw Error(QStringLiteral("no handler"));
        return m_answer;
    }

    bool m_answer = true;
    bool m_fail = false;
    QList<QUrl> m_urls;
};

// Goes by isValid() and not by the number, so 0.0 stays a real coordinate and only a
// default-constructed QVariant counts as absent.
std::optional<double> optionalNumber(const QVariant &value)
{
    return value.isValid() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

std::optional<QString> optionalText(const QVariant &value)
{
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// bodyLines() spells these values out again in its expected text, and encoding() looks for the
// rounded accuracy (12.5 gives 13m), so a change here has to be made there too.
BugDiagnostics sampleDiagnostics()
{
    BugDiagnostics diagnostics;
    diagnostics.appVersion = QStringLiteral("1.4.2+12");
    diagnostics.deviceDescription = QStringLiteral("Windows 11 Pro (build 22631)");
    diagnostics.locale = QStringLiteral("de_DE");
    diagnostics.latitude = 48.5;
    diagnostics.longitude = 9.0;
    diagnostics.accuracyMeters = 12.5;
    return diagnostics;
}

// Worked out on the machine that runs the test, since the kernel version differs between machines.
// On Windows QSysInfo::kernelType() gives "winnt", so the expected name is written out there.
QString expectedPlatformLine()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("windows");
#else
    const QString name = QSysInfo::kernelType();
#endif
    return QStringLiteral("Platform: ") + name + QLatin1Char(' ') + QSysInfo::kernelVersion();
}

// The body part of a bug-report URI, still encoded.
QString encodedBody(const QString &uri, const QString &address)
{
    const QString head = QStringLiteral("mailto:") + address + subjectPrefix;
    // An empty result means that the address or subject differs from the expected head.
    // bodyLines() checks for it at once; in encoding() the search for the fragment fails on it.
    if (!uri.startsWith(head))
        return QString();
    return uri.mid(head.size());
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot with a _data partner once per
// row. Two slots share their names with the free functions they test and hide them inside the
// class, hence the leading :: in their calls.
class TestBugReport : public QObject {
    Q_OBJECT

private slots:
    void formatLocation_data();
    void formatLocation();
    void bodyLines_data();
    void bodyLines();
    void encoding_data();
    void encoding();
    void addressAndSubject();
    void platformLine();
    void sendBugReport_data();
    void sendBugReport();
    void sendBugReportPassesLauncherFailureOn();
};

void TestBugReport::formatLocation_data()
{
    QTest::addColumn<QVariant>("latitude");
    QTest::addColumn<QVariant>("longitude");
    QTest::addColumn<QVariant>("accuracy");
    QTest::addColumn<QVariant>("error");
    QTest::addColumn<QString>("expected");

    // Default-constructed and so invalid; optionalNumber() and optionalText() turn it into
    // std::nullopt.
    const QVariant none;
    // 12.5 is exact in binary, so this row really tests the half.
    QTest::newRow("accuracy half rounds up") << QVariant(48.5) << QVariant(9.0) << QVariant(12.5)
                                             << none << QStringLiteral("48.5, 9.0 (±13m)");
    QTest::newRow("accuracy below half rounds down")
        << QVariant(48.5) << QVariant(9.0) << QVariant(12.49) << none
        << QStringLiteral("48.5, 9.0 (±12m)");
    // Tells two rounding rules apart: half away from zero gives 3, half to even would give 2.
    QTest::newRow("even half rounds away from zero")
        << QVariant(1.25) << QVariant(2.0) << QVariant(2.5) << none
        << QStringLiteral("1.25, 2.0 (±3m)");
    QTest::newRow("no accuracy") << QVariant(48.5) << QVariant(9.0) << none << none
                                 << QStringLiteral("48.5, 9.0");
    // An accuracy of 0.4 is still printed, as ±0m; the brackets go only when the accuracy is
    // absent.
    QTest::newRow("negative coordinates")
        << QVariant(-33.8688) << QVariant(-151.2093) << QVariant(0.4) << none
        << QStringLiteral("-33.8688, -151.2093 (±0m)");
    // Whole numbers keep one decimal, so 90 is expected as "90.0".
    QTest::newRow("whole degrees") << QVariant(90.0) << QVariant(-180.0) << QVariant(1000.0) << none
                                   << QStringLiteral("90.0, -180.0 (±1000m)");
    QTest::newRow("zero") << QVariant(0.0) << QVariant(0.0) << none << none
                          << QStringLiteral("0.0, 0.0");
    // The exponent carries no padding zero: "1e-7", where C's printf would write "1e-07".
    QTest::newRow("tiny in exponent form")
        << QVariant(1e-7) << QVariant(-2.5e-10) << none << none << QStringLiteral("1e-7, -2.5e-10");
    // Marks the border of the exponent form: 0.000001 is still written out in full, 1e-7 in the
    // row above is not.
    QTest::newRow("one millionth is not tiny") << QVariant(1e-6) << QVariant(0.000123) << none
                                               << none << QStringLiteral("0.000001, 0.000123");
    // The sum 0.1 + 0.2 is not the double nearest to 0.3 and needs 17 digits to be read back
    // unchanged, while a third needs only 16. A fixed number of digits would get one of them
    // wrong.
    QTest::newRow("shortest round trip")
        << QVariant(0.1 + 0.2) << QVariant(1.0 / 3.0) << none << none
        << QStringLiteral("0.30000000000000004, 0.3333333333333333");
    QTest::newRow("reason") << none << none << none << QVariant(QStringLiteral("timed out"))
                            << QStringLiteral("not available (timed out)");
    QTest::newRow("no reason") << none << none << none << none
                               << QStringLiteral("not available (unknown reason)");
    // Both coordinates are needed for a position. With the longitude absent the accuracy is
    // dropped as well, and the missing error text gives "unknown reason".
    QTest::newRow("latitude alone is no position")
        << QVariant(48.5) << none << QVariant(3.0) << none
        << QStringLiteral("not available (unknown reason)");
}

void TestBugReport::formatLocation()
{
    QFETCH(QVariant, latitude);
    QFETCH(QVariant, longitude);
    QFETCH(QVariant, accuracy);
    QFETCH(QVariant, error);
    QFETCH(QString, expected);

    BugDiagnostics diagnostics;
    diagnostics.latitude = optionalNumber(latitude);
    diagnostics.longitude = optionalNumber(longitude);
    diagnostics.accuracyMeters = optionalNumber(accuracy);
    diagnostics.locationError = optionalText(error);
    // Without the :: the name would find this slot, which takes no arguments.
    QCOMPARE(::formatLocation(diagnostics), expected);
}

void TestBugReport::bodyLines_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QVariant>("documentPath");
    QTest::addColumn<QString>("expectedDescription");
    QTest::addColumn<QString>("expectedDocument");

    const QString noDescription = QStringLiteral("(no description provided)");
    QTest::newRow("empty") << QString() << QVariant() << noDescription << "(none)";
    QTest::newRow("blanks and line breaks only")
        << QStringLiteral("  \n\t \r\n ") << QVariant() << noDescription << "(none)";
    // No-break space, em space, ideographic space and line separator: trimming has to know Unicode
    // white space, not just the ASCII kind.
    QTest::newRow("unicode white space only")
        << QStringLiteral("\u00a0\u2003\u3000\u2028") << QVariant() << noDescription << "(none)";
    QTest::newRow("outer white space removed")
        << QStringLiteral("\n  Crash on open \u00a0\n\n") << QVariant()
        << QStringLiteral("Crash on open") << "(none)";
    // The two blanks before "second line" stay because they lie inside the text; only the outer
    // ones go.
    QTest::newRow("inner line breaks kept")
        << QStringLiteral("  first\n\n  second line  \n") << QVariant()
        << QStringLiteral("first\n\n  second line") << "(none)";
    // Holds characters with a meaning of their own in a URI, such as & = # + and %. Left
    // unencoded, they could cut the body short or change it on decoding.
    QTest::newRow("marks and non-ascii")
        << QStringLiteral("it's (really) ~broken~ *now*! ±5 über 100% & more?=#+")
        << QVariant(QStringLiteral("C:\\Users\\Zoë\\My Notes\\read me.md"))
        << QStringLiteral("it's (really) ~broken~ *now*! ±5 über 100% & more?=#+")
        << QStringLiteral("C:\\Users\\Zoë\\My Notes\\read me.md");
    QTest::newRow("document path")
        << QStringLiteral("x") << QVariant(QStringLiteral("D:\\docs\\notes.md"))
        << QStringLiteral("x") << QStringLiteral("D:\\docs\\notes.md");
}

void TestBugReport::bodyLines()
{
    QFETCH(QString, description);
    QFETCH(QVariant, documentPath);
    QFETCH(QString, expectedDescription);
    QFETCH(QString, expectedDocument);

    const QString address = QStringLiteral("help@example.org");
    const QString uri =
        buildBugReportUri(description, optionalText(documentPath), sampleDiagnostics(), address);
    const QString encoded = encodedBody(uri, address);
    QVERIFY2(!encoded.isEmpty(), qPrintable(uri));

    // Percent-decoding yields bytes, and only then are they read as UTF-8: %C2%B1 becomes two
    // bytes and then the single character ±.
    const QString body = QString::fromUtf8(QByteArray::fromPercentEncoding(encoded.toLatin1()));
    const QString expected =
        QStringLiteral("Describe the bug (what happened, steps to reproduce):\n\n") +
        expectedDescription +
        QStringLiteral("\n\n--- Diagnostics (please keep) ---\nApp: Pagelark (Qt ") +
        QLatin1String(qVersion()) + QStringLiteral(")\n") + expectedPlatformLine() +
        QStringLiteral("\nDocument: ") + expectedDocument +
        QStringLiteral("\nApp version: 1.4.2+12\nDevice: Windows 11 Pro (build 22631)\n"
                       "Locale: de_DE\nLocation: 48.5, 9.0 (±13m)\n");
    // The lists are compared first because a failure then names the first differing line, which is
    // easier to read than two long strings.
    QCOMPARE(body.split(QLatin1Char('\n')), expected.split(QLatin1Char('\n')));
    QCOMPARE(body, expected);
}

void TestBugReport::encoding_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("mustContain");

    // In the body a line feed follows the description, so the fragment ends in %0A and is tied to
    // the end of the description.
    QTest::newRow("blank") << QStringLiteral("a b") << QStringLiteral("a%20b%0A");
    // A bare + would be read as a blank by form-style decoders, so it has to appear as %2B.
    QTest::newRow("plus sign") << QStringLiteral("a+b") << QStringLiteral("a%2Bb%0A");
    // The leading %0A is the end of the empty line above the description; with one on each side
    // the fragment must match the whole description.
    QTest::newRow("unreserved marks kept")
        << QStringLiteral("-_.!~*'()") << QStringLiteral("%0A-_.!~*'()%0A");
    QTest::newRow("reserved marks encoded")
        << QStringLiteral("&=?#%/:;@,") << QStringLiteral("%0A%26%3D%3F%23%25%2F%3A%3B%40%2C%0A");
    QTest::newRow("two-byte utf-8") << QStringLiteral("±") << QStringLiteral("%0A%C2%B1%0A");
    // A QString holds this character as two surrogates. They have to be joined into one four-byte
    // sequence; encoding each half alone would not give valid UTF-8.
    QTest::newRow("four-byte utf-8")
        << QStringLiteral("\U0001F600") << QStringLiteral("%0A%F0%9F%98%80%0A");
    QTest::newRow("carriage return kept inside")
        << QStringLiteral("a\r\nb") << QStringLiteral("%0Aa%0D%0Ab%0A");
}

void TestBugReport::encoding()
{
    QFETCH(QString, description);
    QFETCH(QString, mustContain);

    const QString address = QStringLiteral("help@example.org");
    // The blank in the path gives each row something to encode outside the description too.
    const QString uri = buildBugReportUri(description, QStringLiteral("C:\\read me.md"),
                                          sampleDiagnostics(), address);
    const QString encoded = encodedBody(uri, address);
    QVERIFY2(encoded.contains(mustContain), qPrintable(encoded));
    QVERIFY(encoded.endsWith(QStringLiteral("%0A")));
    // From the accuracy of 12.5: the bytes C2 B1 for ±, then the digits 13. The brackets stay
    // unencoded.
    QVERIFY(encoded.contains(QStringLiteral("(%C2%B113m)%0A")));
    QVERIFY(!encoded.contains(QLatin1Char('+')));
    QVERIFY(!encoded.contains(QLatin1Char(' ')));

    // Accepts upper-case hex digits only, so %c2 would fail, as would a lone % or a raw non-ASCII
    // character.
    static const QRegularExpression allowed(
        QStringLiteral("^(?:[A-Za-z0-9\\-_.!~*'()]|%[0-9A-F]{2})*$"));
    QVERIFY2(allowed.match(encoded).hasMatch(), qPrintable(encoded));

    // Qt's encoder, told to keep the extra marks, must agree byte for byte.
    const QString body = QString::fromUtf8(QByteArray::fromPercentEncoding(encoded.toLatin1()));
    // By default QUrl also encodes ! * ' ( and ), so they are named here as exceptions. Decoding
    // the body and encoding it again must then give the same text.
    QCOMPARE(encoded, QString::fromLatin1(QUrl::toPercentEncoding(body, "!*'()")));
}

void TestBugReport::addressAndSubject()
{
    const QString uri = buildBugReportUri(QStringLiteral("x"), std::nullopt, sampleDiagnostics(),
                                          QStringLiteral("bugs@pagelark.example"));
    QVERIFY2(uri.startsWith(QStringLiteral("mailto:bugs@pagelark.example?subject="
                                           "Pagelark%20bug%20report&body=Describe%20the%20bug%20")),
             qPrintable(uri));

    // With the address argument left out, the URI must go to supportEmail().
    const QString defaultUri =
        buildBugReportUri(QStringLiteral("x"), std::nullopt, sampleDiagnostics());
    QVERIFY(supportEmail().contains(QLatin1Char('@')));
    QVERIFY(defaultUri.startsWith(QStringLiteral("mailto:") + supportEmail() + subjectPrefix));
}

void TestBugReport::platformLine()
{
    QCOMPARE(bugReportPlatformLine(), expectedPlatformLine());
}

void TestBugReport::sendBugReport_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("accepted") << true;
    QTest::newRow("declined") << false;
}

void TestBugReport::sendBugReport()
{
    QFETCH(bool, answer);

    FakeLauncher launcher;
    launcher.m_answer = answer;
    const QString description = QStringLiteral(" Links (like this) don't open!\n±1 ");
    const QString path = QStringLiteral("C:\\Users\\Zoë\\read me.md");
    // The launcher's answer must come back unchanged, false included.
    QCOMPARE(::sendBugReport(launcher, description, path, sampleDiagnostics()), answer);

    QCOMPARE(launcher.m_urls.size(), 1);
    const QUrl url = launcher.m_urls.first();
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    // Compares the encoded form, so an escape that was lost or doubled on the way into the QUrl
    // would show.
    QCOMPARE(QString::fromLatin1(url.toEncoded()),
             buildBugReportUri(description, path, sampleDiagnostics()));
}

void TestBugReport::sendBugReportPassesLauncherFailureOn()
{
    FakeLauncher launcher;
    launcher.m_fail = true;
    QVERIFY_THROWS_EXCEPTION(
        Error, ::sendBugReport(launcher, QStringLiteral("x"), std::nullopt, sampleDiagnostics()));
    // One recorded URL shows that the launcher was reached and that the failure led to no second
    // attempt.
    QCOMPARE(launcher.m_urls.size(), 1);
}

// Runs with a QCoreApplication and needs no display. The .moc file is included below because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestBugReport)
#include "tst_bug_report.moc"
