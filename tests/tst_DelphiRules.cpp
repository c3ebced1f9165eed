/*
 * Pins down the arithmetic, parsing and number formatting of the Delphi namespace with fixed
 * inputs and expected results. Most of the cases sit where these rules part from plain C++: ties
 * in rounding, 32-bit overflow, hexadecimal prefixes, decimal separators and padding. Failures
 * take two forms, which the tests keep apart: the Try functions return false, while StrToInt and
 * the arithmetic raise EKorvelError. The tests share no state, so they can run in any order or
 * alone.
 */
#include "DelphiRules.h"
#include "KorvelError.h"

#include <QTest>
#include <limits>

class TestDelphiRules : public QObject
{
    Q_OBJECT
private slots:
    // A tie goes to the even neighbour, so 1.5 and 2.5 both give 2. The last two rows lie just off
    // a tie and go to the nearest whole number.
    void roundsHalvesToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("-2.5") << -2.5 << -2;
        QTest::newRow("-1.5") << -1.5 << -2;
        QTest::newRow("2.4999") << 2.4999 << 2;
        QTest::newRow("2.5001") << 2.5001 << 3;
    }
    void roundsHalvesToEven()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(Delphi::Round(value), expected);
    }

    void truncatesTowardsZero()
    {
        QCOMPARE(Delphi::Trunc(2.9), 2);
        QCOMPARE(Delphi::Trunc(-2.9), -2);
        // The quotient -3.5 is cut to -3, which leaves -7 - (-3 * 2) = -1. The remainder takes the
        // sign of the dividend, so 7 and -2 give 1.
        QCOMPARE(Delphi::Div(-7, 2), -3);
        QCOMPARE(Delphi::Mod(-7, 2), -1);
        QCOMPARE(Delphi::Mod(7, -2), 1);
    }

    // The numbers select the cases of the switch in the test below; a new row needs a case with
    // the same number.
    void overflowRaisesInsteadOfWrapping_data()
    {
        QTest::addColumn<int>("operation");
        QTest::newRow("add") << 0;
        QTest::newRow("multiply") << 1;
        QTest::newRow("subtract") << 2;
        QTest::newRow("round") << 3;
        QTest::newRow("trunc") << 4;
    }
    void overflowRaisesInsteadOfWrapping()
    {
        QFETCH(int, operation);
        const qint32 max = std::numeric_limits<qint32>::max();
        try {
            switch (operation) {
            case 0:
                Delphi::Add(max, 1);
                break;
            case 1:
                // The product is 2 to the power 32, whose low 32 bits are all zero, so a wrapped
                // result would be a plausible 0.
                Delphi::Mul(65536, 65536);
                break;
            case 2:
                Delphi::Sub(std::numeric_limits<qint32>::min(), 1);
                break;
            case 3:
                // 3e9 lies above the largest 32-bit value, 2147483647, so the conversion itself
                // must raise.
                Delphi::Round(3e9);
                break;
            case 4:
                Delphi::Trunc(-3e9);
                break;
            }
            // Reached when the operation returned normally. QFAIL records the failure and returns,
            // so the handler below does not take it for the expected error.
            QFAIL("no error raised");
        } catch (const EKorvelError &error) {
            QCOMPARE(error.Message(), QStringLiteral("Integer overflow"));
        }
    }

    void divisionByZeroRaises() { QVERIFY_THROWS_EXCEPTION(EKorvelError, Delphi::Div(1, 0)); }

    // Blanks are accepted before the number but not after it. Hexadecimal may start with $ or 0x:
    // $1F is 16 + 15 = 31.
    void parsesIntegersAsTheProgramDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "42" << true << 42;
        QTest::newRow("negative") << "-17" << true << -17;
        QTest::newRow("leading blanks") << "  8" << true << 8;
        QTest::newRow("trailing blank") << "8 " << false << 0;
        QTest::newRow("hex dollar") << "$1F" << true << 31;
        QTest::newRow("hex 0x") << "0x10" << true << 16;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("real") << "2.5" << false << 0;
        // One more than the largest 32-bit value; it is refused, not wrapped to the smallest.
        QTest::newRow("too big") << "2147483648" << false << 0;
        QTest::newRow("min") << "-2147483648" << true << std::numeric_limits<qint32>::min();
    }
    void parsesIntegersAsTheProgramDoes()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        qint32 parsed = 0;
        QCOMPARE(Delphi::TryStrToInt(text, parsed), ok);
        // The result is compared after a success only, so this test sets no rule for what a failed
        // call leaves in it.
        if (ok)
            QCOMPARE(parsed, value);
    }

    // Where a whole decimal number is asked for: an optional sign and decimal digits, nothing
    // else, and a value that fits 32 bits.
    void parsesDecimalIntegersStrictly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "42" << true << 42;
        QTest::newRow("negative") << "-17" << true << -17;
        QTest::newRow("plus sign") << "+5" << true << 5;
        QTest::newRow("min") << "-2147483648" << true << std::numeric_limits<qint32>::min();
        QTest::newRow("max") << "2147483647" << true << std::numeric_limits<qint32>::max();
        QTest::newRow("too big") << "2147483648" << false << 0;
        QTest::newRow("leading blank") << " 5" << false << 0;
        QTest::newRow("trailing blank") << "5 " << false << 0;
        QTest::newRow("hex dollar") << "$A" << false << 0;
        QTest::newRow("hex 0x") << "0x3B" << false << 0;
        QTest::newRow("sign alone") << "-" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("leading zeros") << "007" << true << 7;
        // A Unicode digit five, but not an ASCII one; a check that takes any Unicode digit would
        // wrongly accept it.
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0665") << false << 0;
    }
    void parsesDecimalIntegersStrictly()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        // A value that no row expects, so the last check shows that a failed call leaves the
        // variable untouched.
        qint32 parsed = -99;
        QCOMPARE(Delphi::TryStrToDecimalInt(text, parsed), ok);
        QCOMPARE(parsed, ok ? value : -99);
    }

    void failedConversionNamesTheText()
    {
        try {
            Delphi::StrToInt(QStringLiteral("abc"));
            QFAIL("no error raised");
        } catch (const EKorvelError &error) {
            QCOMPARE(error.Message(), QStringLiteral("'abc' is not a valid integer value"));
        }
    }

    void leadingDigitsOfAFailedConversion()
    {
        // Reading stops at the first character that cannot continue the number, so the comma ends
        // "-3,5" at -3. Without any leading digits the result is 0.
        QCOMPARE(Delphi::LeadingIntegerValue(QStringLiteral("12abc")), 12);
        QCOMPARE(Delphi::LeadingIntegerValue(QStringLiteral("-3,5")), -3);
        QCOMPARE(Delphi::LeadingIntegerValue(QStringLiteral("abc")), 0);
    }

    void parsesRealsWithTheLocaleSeparator()
    {
        double value = 0;
        QVERIFY(Delphi::TryStrToFloat(QStringLiteral("2,5"), value, QLatin1Char(',')));
        QCOMPARE(value, 2.5);
        // Only the separator passed in counts: with a comma in force, the dot is refused.
        QVERIFY(!Delphi::TryStrToFloat(QStringLiteral("2.5"), value, QLatin1Char(',')));
        // Unlike the integer parser, this one accepts a trailing blank. The exponent gives 1.25 *
        // 100 = 125.
        QVERIFY(Delphi::TryStrToFloat(QStringLiteral(" 1.25E2 "), value, QLatin1Char('.')));
        QCOMPARE(value, 125.0);
        QVERIFY(!Delphi::TryStrToFloat(QStringLiteral("2,5"), value, QLatin1Char('.')));
    }

    void generalFormat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("dot");
        QTest::addColumn<QString>("comma");
        QTest::newRow("integer") << 7.0 << "7"
                                 << "7";
        QTest::newRow("fraction") << 2.5 << "2.5"
                                  << "2,5";
        QTest::newRow("negative") << -0.125 << "-0.125"
                                  << "-0,125";
        // The sum is stored as about 0.30000000000000004; cut to 15 significant digits it shows as
        // 0.3.
        QTest::newRow("15 digits") << 0.1 + 0.2 << "0.3"
                                   << "0,3";
        QTest::newRow("small") << 0.0001 << "0.0001"
                               << "0,0001";
        // 0.0001 is still written out in full, while this value takes the exponent form, and the
        // separator applies there as well.
        QTest::newRow("tiny") << 1.5e-7 << "1.5E-7"
                              << "1,5E-7";
        // No plus sign follows the E, and with no fraction there is no separator, so both columns
        // agree.
        QTest::newRow("huge") << 1e20 << "1E20"
                              << "1E20";
        QTest::newRow("zero") << 0.0 << "0"
                              << "0";
    }
    void generalFormat()
    {
        QFETCH(double, value);
        QFETCH(QString, dot);
        QFETCH(QString, comma);
        QCOMPARE(Delphi::FloatToStr(value, QLatin1Char('.')), dot);
        QCOMPARE(Delphi::FloatToStr(value, QLatin1Char(',')), comma);
    }

    // The width is a minimum filled with blanks on the left: 12.34 with one decimal is "12.3",
    // padded to five characters.
    void fixedFormat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("%5.1f") << 12.34 << 5 << 1 << " 12.3";
        QTest::newRow("%6.4f") << 2.5 << 6 << 4 << "2.5000";
        // 0.25 is exact in binary, so this is a true tie; it goes up to 0.3, where rounding to
        // even would give 0.2.
        QTest::newRow("round half up") << 0.25 << 4 << 1 << " 0.3";
        QTest::newRow("carry") << 9.96 << 5 << 1 << " 10.0";
        QTest::newRow("negative") << -3.14159 << 7 << 2 << "  -3.14";
        // Rounds to zero, and the minus sign is dropped with it.
        QTest::newRow("negative zero") << -0.01 << 4 << 1 << " 0.0";
        QTest::newRow("no decimals") << 99.5 << 3 << 0 << "100";
        // The text needs eight characters and is kept whole although the width is 3.
        QTest::newRow("wider than width") << 123456.0 << 3 << 1 << "123456.0";
    }
    void fixedFormat()
    {
        QFETCH(double, value);
        QFETCH(int, width);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(Delphi::FormatFixed(value, width, decimals, QLatin1Char('.')), expected);
    }
};

// No widget is used here, so the test runs without a GUI application object or a display.
QTEST_GUILESS_MAIN(TestDelphiRules)
#include "tst_DelphiRules.moc"
