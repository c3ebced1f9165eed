/*
 * Pins the results of small helpers for record parsing, number and text formatting, grain sizes,
 * the user name and form placement by calling them directly with fixed inputs. Where a test has a
 * _data slot, Qt Test runs that slot first and then the test once per row, and QFETCH reads the
 * row's columns by name. The tests share no members: the user name test works on the process
 * environment, and the placement test on a dialog recorder of its own.
 */
#include "FormPlacement.h"
#include "KORlibUtils.h"
#include "RecordingDialogs.h"

#include <QTest>
#include <QWidget>

class TestSharedHelpers : public QObject
{
    Q_OBJECT
private slots:
    void parseQuotedStr_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QStringList>("fields");
        const QString quote = QStringLiteral("'");
        QTest::newRow("plain record")
            << "65,A,100,200" << quote << QStringList{"65", "A", "100", "200"};
        QTest::newRow("control key") << QString::fromUtf8("10,§,100,200") << quote
                                     << QStringList{"10", QString::fromUtf8("§"), "100", "200"};
        QTest::newRow("control key 13") << QString::fromUtf8("13,§,100,200") << quote
                                        << QStringList{"13", QString::fromUtf8("§"), "100", "200"};
        QTest::newRow("quoted first field")
            << "'My place',100,200" << quote << QStringList{"My place", "100", "200"};
        // A lone quote between delimiters is the field itself and opens no quoted text, so the
        // numbers after it stay separate.
        QTest::newRow("apostrophe key")
            << "39,',100,200" << quote << QStringList{"39", "'", "100", "200"};
        // A quoted field that ends the record is listed twice, first without its quotes and then
        // as it stood, so the count is 4. A quoted field followed by a delimiter, as in the "My
        // place" row, is listed once.
        QTest::newRow("quoted last field")
            << "65,A,'x, y'" << quote << QStringList{"65", "A", "x, y", "'x, y'"};
        QTest::newRow("double quotes") << "\"Grain, 2\",1500,-3"
                                       << "\"" << QStringList{"Grain, 2", "1500", "-3"};
        QTest::newRow("no delimiter") << "lonely" << quote << QStringList{"lonely"};
        QTest::newRow("empty") << "" << quote << QStringList{};
        // White space alone gives no fields, as an empty line does, and not one blank field.
        QTest::newRow("blank") << "   \t " << quote << QStringList{};
        // Without a closing quote the rest of the line is the field, comma included, followed by
        // the same raw second entry as a quoted last field.
        QTest::newRow("unterminated quote")
            << "'open,1" << quote << QStringList{"open,1", "'open,1"};
    }
    void parseQuotedStr()
    {
        QFETCH(QString, line);
        QFETCH(QString, quote);
        QFETCH(QStringList, fields);
        // Filled beforehand so that a parser that appended without clearing the list would fail,
        // even in the rows that expect no fields.
        QStringList parsed{"left over"};
        QCOMPARE(ParseQuotedStr(line, parsed, QLatin1Char(','), quote.at(0)), int(fields.size()));
        QCOMPARE(parsed, fields);
    }

    void parseQuotedStrWithOtherDelimiters_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("tab") << "65\tA\t1\t2" << "\t" << QStringList{"65", "A", "1", "2"};
        // The apostrophe key's record in a file of any delimiter.
        QTest::newRow("apostrophe key, tab")
            << "39\t'\t100\t200" << "\t" << QStringList{"39", "'", "100", "200"};
        QTest::newRow("apostrophe key, semicolon")
            << "39;';-100;200" << ";" << QStringList{"39", "'", "-100", "200"};
        // After an apostrophe key the quoted comment keeps its quotes and is listed once, so the
        // count is 5.
        QTest::newRow("apostrophe key with a comment, tab")
            << "39\t'\t100\t200\t'grain'" << "\t"
            << QStringList{"39", "'", "100", "200", "'grain'"};
        QTest::newRow("a comma is no delimiter in a tab file")
            << "39,'\t100\t200" << "\t" << QStringList{"39,'", "100", "200"};
    }
    void parseQuotedStrWithOtherDelimiters()
    {
        QFETCH(QString, line);
        QFETCH(QString, delimiter);
        QFETCH(QStringList, fields);
        QStringList parsed;
        QCOMPARE(ParseQuotedStr(line, parsed, delimiter.at(0), QLatin1Char('\'')),
                 int(fields.size()));
        QCOMPARE(parsed, fields);
    }

    void zeroPaddedInt_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1234") << 1234 << "01234";
        // The padding goes in front of the sign, so the zeros come before the minus.
        QTest::newRow("-34") << -34 << "00-34";
        // A number too wide for the 5 places loses its leading digits and not its last ones.
        QTest::newRow("123456") << 123456 << "23456";
        QTest::newRow("0") << 0 << "00000";
    }
    void zeroPaddedInt()
    {
        QFETCH(int, value);
        QFETCH(QString, expected);
        QCOMPARE(ZeroPaddedInt(value, 5), expected);
    }

    // A negative width left-aligns, as the format "%-2D" does; its blanks become "0" too.
    void zeroPaddedIntWithANegativeWidth_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("9, -2") << 9 << -2 << "00";
        QTest::newRow("-7, -3") << -7 << -3 << "000";
        QTest::newRow("0, 0") << 0 << 0 << "0";
    }
    void zeroPaddedIntWithANegativeWidth()
    {
        QFETCH(int, value);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(ZeroPaddedInt(value, width), expected);
    }

    void wentworthClassName_data()
    {
        QTest::addColumn<double>("phi");
        QTest::addColumn<QString>("name");
        // Each class includes its upper phi limit and excludes its lower one: 8.0 still has a name
        // while 8.5 has none, 3.5 falls in the coarser class and 3.6 in the finer, and -12 is
        // already outside although -11.9 is a boulder.
        QTest::newRow("above 8") << 8.5 << "Unknown Wentworth";
        QTest::newRow("8 exactly") << 8.0 << "Very Fine Silt";
        QTest::newRow("3.5 strict") << 3.5 << "Very Fine Sand Upper";
        QTest::newRow("3.6") << 3.6 << "Very Fine Sand Lower";
        QTest::newRow("0") << 0.0 << "Very Coarse Sand Lower";
        QTest::newRow("-1.5") << -1.5 << "Granule";
        QTest::newRow("-11.9") << -11.9 << "Boulder";
        QTest::newRow("-12") << -12.0 << "Unknown Wentworth";
    }
    void wentworthClassName()
    {
        QFETCH(double, phi);
        QFETCH(QString, name);
        QCOMPARE(WentworthClassName(phi), name);
    }

    void phiFromMM()
    {
        QCOMPARE(PhiFromMM(0.25), 2.0);
        QCOMPARE(PhiFromMM(4), -2.0);
        // Phi is minus the base 2 logarithm of the size, which does not exist for zero or negative
        // sizes; both give the fixed value -32000.
        QCOMPARE(PhiFromMM(0), -32000.0);
        QCOMPARE(PhiFromMM(-1), -32000.0);
    }

    void textHelpers()
    {
        QCOMPARE(SafeFileName(QStringLiteral("a\\b/c:d*e?f\"g<h>i|j k")),
                 QStringLiteral("a_b_c_d_e_f_g_h_i_j_k"));
        QCOMPARE(TextBeforeFirstDot(QStringLiteral("sample.lg1.bak")), QStringLiteral("sample"));
        // Without a dot the result is empty, not the whole text.
        QCOMPARE(TextBeforeFirstDot(QStringLiteral("nodot")), QString());
        QString padded = QStringLiteral("ab");
        PadRight(padded, 5, QLatin1Char('.'));
        QCOMPARE(padded, QStringLiteral("ab..."));
        // Padding to less than the present length leaves the text alone; it does not cut it.
        PadRight(padded, 3, QLatin1Char('.'));
        QCOMPARE(padded, QStringLiteral("ab..."));
        QCOMPARE(ReplaceChar(QStringLiteral("1,5,6"), QLatin1Char(','), QLatin1Char(';')),
                 QStringLiteral("1;5;6"));
        QCOMPARE(PowerOfTen(0), 1);
        // Negative exponents give 1, as 0 does, while 10 throws because ten to the tenth does not
        // fit in 32 bits.
        QCOMPARE(PowerOfTen(-3), 1);
        QCOMPARE(PowerOfTen(9), 1000000000);
        QVERIFY_THROWS_EXCEPTION(std::exception, PowerOfTen(10));
        // The scale is 36 pixels to the centimetre: 7.5 gives 270, and 2.51 gives 90.36, which
        // becomes 90.
        QCOMPARE(CmToDrawingPixels(7.5), 270);
        QCOMPARE(CmToDrawingPixels(2.51), 90);
    }

    void userNameFallsBack()
    {
        const QByteArray saved = qgetenv("USER");
        qunsetenv("USER");
        qunsetenv("USERNAME");
        qunsetenv("LOGNAME");
        QCOMPARE(GetCurrentUserName(), QStringLiteral("Unknown User"));
        // A name of 200 characters is cut to 128.
        qputenv("USER", QByteArray(200, 'u'));
        QCOMPARE(GetCurrentUserName().size(), 128);
        qputenv("USER", saved);
    }

    void placesFormBesideMainWindow()
    {
        TRecordingDialogs dialogs;
        QWidget mainForm;
        mainForm.move(50, 20);
        QWidget form;
        form.setObjectName(QStringLiteral("frmWide"));
        form.resize(300, 200);
        // The screen size is passed in, so the result does not depend on the real screen. The
        // expected x is the main form's 50 plus 8; the y of 100 does not follow the main form's
        // 20.
        PlaceFormBesideMainForm(&form, &mainForm, QSize(1024, 768));
        QCOMPARE(form.pos(), QPoint(58, 100));
        QVERIFY(dialogs.messages.isEmpty());

        // Now larger than 1024 by 768 both ways: the form goes to the top left corner and each
        // direction gets its own message, width first.
        form.resize(1100, 900);
        PlaceFormBesideMainForm(&form, &mainForm, QSize(1024, 768));
        QCOMPARE(form.pos(), QPoint(0, 0));
        QCOMPARE(dialogs.Texts(), (QStringList{"frmWide is too wide for the screen.",
                                               "frmWide is too high for the screen."}));
        QCOMPARE(dialogs.messages.first().type, TMsgDlgType::mtInformation);
    }

    void centresForm()
    {
        QWidget form;
        form.resize(400, 300);
        CentreFormOnScreen(&form, QSize(1024, 768));
        // Only x is centred, (1024 - 400) / 2 = 312. Centring y as well would give 234 and not
        // 100.
        QCOMPARE(form.pos(), QPoint(312, 100));
    }
};

// Supplies main() with the application object that the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSharedHelpers)
#include "tst_SharedHelpers.moc"
