// Every colour the program chooses for text keeps a contrast of at least 4.5:1 with its
// background, under Fusion's light palette and under a dark one, and after a switch from one to
// the other while the window is open.

#include "ConfigureStepper.h"
#include "KorvelLiteState.h"
#include "RecordingDialogs.h"
#include "SpecifyKeys.h"
#include "TestSupport.h"
#include "TextContrast.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace {

// The style is created only to ask for its palette. QStyleFactory::create() hands ownership to the
// caller, so the unique_ptr frees it, and the palette is returned by value and outlives it.
QPalette LightFusionPalette()
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

// The dark palette desktops commonly give Fusion.
QPalette DarkFusionPalette()
{
    QPalette dark;
    const QColor window(53, 53, 53);
    const QColor base(42, 42, 42);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::ToolTipBase, window);
    dark.setColor(QPalette::ToolTipText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::BrightText, Qt::red);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    // setColor() without a colour group sets the active, inactive and disabled groups at once. The
    // three disabled greys must therefore come after the lines above, which would otherwise turn
    // them white again.
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return dark;
}

// Every name but "dark" gives the light palette, so a misspelt data row would silently test the
// light one twice.
QPalette PaletteNamed(const QString &name)
{
    return name == QLatin1String("dark") ? DarkFusionPalette() : LightFusionPalette();
}

// Puts the application's palette back at the end of a test. The palette is global, and a failing
// QVERIFY or QCOMPARE returns from the test at once, so only a destructor restores it on every way
// out.
class TPaletteReset
{
public:
    TPaletteReset() : saved(QApplication::palette()) {}
    ~TPaletteReset() { QApplication::setPalette(saved); }

private:
    QPalette saved;
};

// Measures what the label shows now. The background comes from backgroundRole(), which a label
// takes from its parent when none is set on it, and not from a fixed role.
double LabelContrast(const QLabel *label)
{
    return ContrastRatio(label->palette().color(QPalette::WindowText),
                         label->palette().color(label->backgroundRole()));
}

} // namespace

class TestTextContrast : public QObject
{
    Q_OBJECT
private slots:
    // Set once before the first test, so that the windows are drawn by the style whose palettes
    // the tests use.
    void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }

    void contrastRatio_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        // The highest ratio there is: (1 + 0.05) / (0 + 0.05) = 21. The next row swaps the colours
        // and expects the same value, so the order of the arguments must not matter.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("equal") << QColor(128, 0, 128) << QColor(128, 0, 128) << 1.0;
        // A grey just under the 4.5 limit. With the tolerance of 0.01 used below, a result rounded
        // up to 4.5 would fail here.
        QTest::newRow("grey 777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("purple on Fusion's dark window")
            << QColor(128, 0, 128) << QColor(53, 53, 53) << 1.30;
    }
    void contrastRatio()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(ContrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(ContrastRatio(a, b))));
    }

    void readableTextColour_data()
    {
        QTest::addColumn<QColor>("preferred");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("kept");
        QTest::newRow("purple on light grey") << QColor(128, 0, 128) << QColor(239, 239, 239) << true;
        // This is the pair with a ratio of 1.30 above, so the purple has to be replaced. On the
        // light grey of the row before it has about 8.2 and is kept.
        QTest::newRow("purple on dark grey") << QColor(128, 0, 128) << QColor(53, 53, 53) << false;
        QTest::newRow("purple on black") << QColor(128, 0, 128) << QColor(Qt::black) << false;
        QTest::newRow("yellow on white") << QColor(Qt::yellow) << QColor(Qt::white) << false;
        QTest::newRow("mid grey on mid grey") << QColor(128, 128, 128) << QColor(128, 128, 128) << false;
    }
    // The replacement is judged by its contrast and hue, not against one exact colour. Greys are
    // left out of the hue check because they have none, and so are black and white as results. Two
    // degrees allow for rounding in the conversion to HSL.
    void readableTextColour()
    {
        QFETCH(QColor, preferred);
        QFETCH(QColor, background);
        QFETCH(bool, kept);
        const QColor chosen = ReadableTextColour(preferred, background);
        QVERIFY2(ContrastRatio(chosen, background) >= minimumTextContrast,
                 qPrintable(chosen.name() + " on " + background.name()));
        // Checks both directions: a readable colour comes back unchanged, and an unreadable one
        // does not.
        QCOMPARE(chosen == preferred, kept);
        // A coloured text keeps its hue when it can.
        if (preferred.hslSaturation() > 0 && chosen != QColor(Qt::white) && chosen != QColor(Qt::black))
            QVERIFY(qAbs(chosen.toHsl().hslHue() - preferred.toHsl().hslHue()) <= 2);
    }

    void windowsTextColours_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::newRow("light Fusion") << "light";
        QTest::newRow("dark Fusion") << "dark";
    }
    void windowsTextColours()
    {
        QFETCH(QString, palette);
        // Created before the palette is changed, so that it saves the earlier one, and before the
        // windows, so that it is destroyed after them.
        TPaletteReset reset;
        QApplication::setPalette(PaletteNamed(palette));

        TfrmConfigureStepper configure;
        const auto *attached = configure.findChild<QLabel *>(QStringLiteral("lblStepperAttached"));
        QVERIFY(attached);
        QVERIFY2(LabelContrast(attached) >= minimumTextContrast,
                 qPrintable(QString::number(LabelContrast(attached))));
        // On a light window the status text is the purple it always was.
        if (palette == QLatin1String("light"))
            QCOMPARE(attached->palette().color(QPalette::WindowText), QColor(128, 0, 128));

        TTempHome home;
        TRecordingDialogs dialogs;
        CKLState state;
        state.lgFileName3 = home.DocumentsPath() + QStringLiteral("/keys.txt");
        QVERIFY(WriteFileBytes(state.lgFileName3, "q\r\nk\r\n"));
        TfrmSpecifyKeys keys;
        QVERIFY(keys.SetUp(state));
        // Counts the cells judged, so that the test fails, and does not pass unnoticed, when the
        // loops find no cell with a background of its own.
        int headerCells = 0;
        for (const QTableWidget *table : keys.findChildren<QTableWidget *>()) {
            for (int row = 0; row < table->rowCount(); ++row) {
                for (int column = 0; column < table->columnCount(); ++column) {
                    const QTableWidgetItem *item = table->item(row, column);
                    // Only cells that were given their own background are judged; the others show
                    // the table's base colour.
                    if (!item || item->background().style() == Qt::NoBrush)
                        continue;
                    ++headerCells;
                    // An item without a foreground brush is drawn in the table's text colour, so
                    // that is the colour to measure.
                    const QColor text = item->foreground().style() == Qt::NoBrush
                                            ? table->palette().color(QPalette::Text)
                                            : item->foreground().color();
                    QVERIFY2(ContrastRatio(text, item->background().color()) >= minimumTextContrast,
                             qPrintable(QStringLiteral("%1 cell %2,%3").arg(table->objectName()).arg(row).arg(column)));
                }
            }
        }
        QVERIFY(headerCells > 0);
    }

    // A desktop switched to a dark theme while the window is open.
    void paletteSwitchedWhileOpen()
    {
        TPaletteReset reset;
        QApplication::setPalette(LightFusionPalette());
        TfrmConfigureStepper configure;
        configure.show();
        QVERIFY(QTest::qWaitForWindowExposed(&configure));
        const auto *attached = configure.findChild<QLabel *>(QStringLiteral("lblStepperAttached"));
        QApplication::setPalette(DarkFusionPalette());
        // The label's colours may change only once events are processed, so the check is repeated
        // until it holds or times out.
        QTRY_VERIFY2(LabelContrast(attached) >= minimumTextContrast,
                     qPrintable(QString::number(LabelContrast(attached))));
        // Switching back must give exactly the purple again. A colour derived from the one chosen
        // for the dark palette, and not from the purple, would fail here.
        QApplication::setPalette(LightFusionPalette());
        QTRY_COMPARE(attached->palette().color(QPalette::WindowText), QColor(128, 0, 128));
    }
};

QTEST_MAIN(TestTextContrast)
#include "tst_TextContrast.moc"
