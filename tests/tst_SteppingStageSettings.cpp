// The stage's stored settings, unit conversions, reports and copies, and the registry dumps.

#include "GlobalValues.h"
#include "KorLibShared.h"
#include "KorvelError.h"
#include "RecordingDialogs.h"
#include "Registry.h"
#include "SimulatedStage.h"
#include "SteppingStage.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// The path is relative to HKEY_CURRENT_USER, as the message expected when saving fails shows.
const QString stageKey = QStringLiteral("\\Software\\KorvelShared");

// The user's locale for as long as the object lives.
class TLocaleScope
{
public:
    // The old default is captured in the initialiser list, before the body replaces it. Moving
    // that into the body after setDefault would save the new locale and leave it active for later
    // tests.
    explicit TLocaleScope(const QString &name) : saved(QLocale())
    {
        QLocale::setDefault(QLocale(name));
    }
    ~TLocaleScope() { QLocale::setDefault(saved); }

private:
    QLocale saved;
};

// Seeds one setting before a stage starts, creating the key if needed. A failed QVERIFY returns
// from this helper only: the test is marked as failed, but the caller carries on.
void StoreStageValue(const QString &name, const QString &value)
{
    TRegistry registry;
    QVERIFY(registry.OpenKey(stageKey, true));
    registry.WriteString(name, value);
}

// Reads a setting back without creating the key. The two marker texts make a failed comparison
// show whether the whole key or just the value was absent.
QString StoredStageValue(const QString &name)
{
    TRegistry registry;
    if (!registry.OpenKey(stageKey, false))
        return QStringLiteral("<no key>");
    return registry.ValueExists(name) ? registry.ReadString(name) : QStringLiteral("<missing>");
}

// A field of the stage by its name, as a number.
double FieldValue(const TSteppingStage &stage, const QString &field)
{
    // The lambdas read the stage when called, so only the requested field is evaluated. Returning
    // double lets one table column hold both whole steps and fractional increments.
    const QHash<QString, std::function<double()>> fields = {
        {"portNumber", [&] { return stage.portNumber; }},
        {"smallStepSizeX", [&] { return stage.smallStepSizeX; }},
        {"largeStepSizeY", [&] { return stage.largeStepSizeY; }},
        {"minExtensionX", [&] { return stage.minExtensionX; }},
        {"maxExtensionX", [&] { return stage.maxExtensionX; }},
        {"maxExtensionY", [&] { return stage.maxExtensionY; }},
        {"xIncrementInMicrons", [&] { return stage.xIncrementInMicrons; }},
        {"yIncrementInMicrons", [&] { return stage.yIncrementInMicrons; }},
        {"xCalibrationLeftToRight", [&] { return stage.xCalibrationLeftToRight; }},
        {"yCalibrationTopToBottom", [&] { return stage.yCalibrationTopToBottom; }},
        {"englandFinderOriginRow", [&] { return stage.englandFinderOriginRow; }},
        {"englandFinderCalibrationCol", [&] { return stage.englandFinderCalibrationCol; }},
        {"minUsableX", [&] { return stage.minUsableX; }},
        {"usableTravelX", [&] { return stage.usableTravelX; }},
        {"centreX", [&] { return stage.centreX; }},
    };
    // A misspelt field name in a table row stops the program here with the name shown. Without
    // this check, fields.value() would return an empty function and calling it would throw an
    // exception that does not say which field was meant.
    if (!fields.contains(field))
        qFatal("no field %s", qPrintable(field));
    return fields.value(field)();
}

// The surroundings a stage needs, built in declaration order and destroyed in reverse, so the
// temporary home exists before the rest and goes last. Tests declare the rig before the stage,
// because a stage writes its settings on release and still needs the home and the recorder then.
struct TSettingsRig
{
    TTempHome home;
    TRecordingDialogs dialogs;
    TGlobalValuesScope global;
    TSimulatedPort port;
};

// Makes the folder that holds the registry keys impossible to create.
void BlockRegistry(const TTempHome &home)
{
    // The folder is worked out from the key's own file path, so the helper does not need to know
    // how the temporary registry is laid out.
    const QString keyFile = home.RegistryFile(stageKey);
    QFile::remove(keyFile);
    const QString folder = QFileInfo(keyFile).absolutePath();
    // The folder has to go before a plain file can take its name, and any other keys in it go too.
    // With the file in place no folder can be made there, so opening the key with creation allowed
    // fails.
    QDir(folder).removeRecursively();
    QVERIFY(WriteFileBytes(folder, "not a folder"));
}

} // namespace

// Checks that a stage loads its settings in Start and writes them back when it is released, and
// how it converts, reports and copies them. The usual path is to seed the registry, start a stage,
// change fields, let the stage go out of scope and then read the stored text. Fields are changed
// after Start, since Start replaces them with stored or default values. The last test needs no
// stage and dumps whole registry keys as lists and text.
class TestSteppingStageSettings : public QObject
{
    Q_OBJECT
private slots:
    void freshRegistryAfterOneStartAndRelease()
    {
        TSettingsRig rig;
        {
            // The stage lives in its own block because the settings are written when it is
            // destroyed; the registry checks below need that to have happened.
            TSteppingStage stage;
            stage.Start();
            QCOMPARE(stage.portNumber, 1);
            QCOMPARE(stage.smallStepSizeX, 100);
            QCOMPARE(stage.largeStepSizeX, 1000);
            QCOMPARE(stage.maxExtensionX, 52500);
            QCOMPARE(stage.maxExtensionY, 36900);
            QCOMPARE(stage.xIncrementInMicrons, 1.0);
            QCOMPARE(stage.englandFinderCalibrationRow, 10);
            QCOMPARE(stage.englandFinderCalibrationCol, 10);
            // With no usable minimum set, the usable travel equals the full extension: 52500 - 0
            // in x and 36900 - 0 in y.
            QCOMPARE(stage.usableTravelX, 52500);
            QCOMPARE(stage.usableTravelY, 36900);
        }
        TRegistry registry;
        QVERIFY(registry.OpenKey(stageKey, false));
        QStringList names = registry.GetValueNames();
        names.sort();
        // Only settings above zero are stored, so the minimum extensions, the travel calibrations,
        // the finder origin and the usable minimum are absent after a plain start and release. A
        // new setting with a default above zero has to be added both here and to the values below.
        QStringList expected = {"Port_Number",
                                "SmallStepSize_X",
                                "LargeStepSize_X",
                                "SmallStepSize_Y",
                                "LargeStepSize_Y",
                                "MaxExtension_X",
                                "MaxExtension_Y",
                                "Increment_X",
                                "Increment_Y",
                                "EnglandFinderCalibration_Row",
                                "EnglandFinderCalibration_Col"};
        // Both lists are sorted, so the order in which the registry returns names does not matter.
        expected.sort();
        QCOMPARE(names, expected);
        // Values are stored as text, and an increment of 1.0 appears as 1 without a decimal part.
        const QHash<QString, QString> values = {{"Port_Number", "1"},
                                                {"SmallStepSize_X", "100"},
                                                {"LargeStepSize_X", "1000"},
                                                {"SmallStepSize_Y", "100"},
                                                {"LargeStepSize_Y", "1000"},
                                                {"MaxExtension_X", "52500"},
                                                {"MaxExtension_Y", "36900"},
                                                {"Increment_X", "1"},
                                                {"Increment_Y", "1"},
                                                {"EnglandFinderCalibration_Row", "10"},
                                                {"EnglandFinderCalibration_Col", "10"}};
        for (auto it = values.begin(); it != values.end(); ++it)
            QCOMPARE(registry.ReadString(it.key()), it.value());
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    void loadingStoredValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("expected");
        QTest::newRow("step size") << "SmallStepSize_X"
                                   << "250"
                                   << "C"
                                   << "smallStepSizeX" << 250.0;
        // Text that is not a whole number gives the default without a message. This covers
        // letters, an empty string and a real such as 12.5, which is not cut down to 12 but
        // replaced by 100.
        QTest::newRow("step size, not a number") << "SmallStepSize_X"
                                                 << "abc"
                                                 << "C"
                                                 << "smallStepSizeX" << 100.0;
        QTest::newRow("step size, empty") << "LargeStepSize_Y"
                                          << ""
                                          << "C"
                                          << "largeStepSizeY" << 1000.0;
        QTest::newRow("step size, a real") << "SmallStepSize_X"
                                           << "12.5"
                                           << "C"
                                           << "smallStepSizeX" << 100.0;
        QTest::newRow("maximum extension") << "MaxExtension_Y"
                                           << "40000"
                                           << "C"
                                           << "maxExtensionY" << 40000.0;
        // The centre is derived from the extension, not stored: half of 60001 is 30000.5, and the
        // whole number expected is 30000.
        QTest::newRow("centre follows the travel") << "MaxExtension_X"
                                                   << "60001"
                                                   << "C"
                                                   << "centreX" << 30000.0;
        // A stored minimum extension is ignored and the field stays 0, although a value above zero
        // is written on release, as valuesOfZeroOrLessAreNotWritten shows.
        QTest::newRow("minimum extension is not loaded") << "MinExtension_X"
                                                         << "500"
                                                         << "C"
                                                         << "minExtensionX" << 0.0;
        // Increments are accepted with either decimal separator whatever the locale, so a key
        // written under one locale still loads after the user changes to another. The next two
        // rows cover a dot and a comma under a comma locale.
        QTest::newRow("increment with a comma, dot locale") << "Increment_X"
                                                            << "2,5"
                                                            << "C"
                                                            << "xIncrementInMicrons" << 2.5;
        QTest::newRow("increment with a dot, comma locale") << "Increment_X"
                                                            << "2.5"
                                                            << "de_DE"
                                                            << "xIncrementInMicrons" << 2.5;
        QTest::newRow("increment with a comma, comma locale") << "Increment_Y"
                                                              << "0,25"
                                                              << "de_DE"
                                                              << "yIncrementInMicrons" << 0.25;
        QTest::newRow("increment, not a number") << "Increment_Y"
                                                 << "fine"
                                                 << "C"
                                                 << "yIncrementInMicrons" << 1.0;
        // Calibrations behave like the minimum extension: a stored value is not taken over, and
        // each start begins at 0.
        QTest::newRow("calibration is not kept") << "CalibrationLeftToRight_X"
                                                 << "12"
                                                 << "C"
                                                 << "xCalibrationLeftToRight" << 0.0;
        QTest::newRow("y calibration is not kept") << "CalibrationRightToLeft_Y"
                                                   << "9"
                                                   << "C"
                                                   << "yCalibrationTopToBottom" << 0.0;
        QTest::newRow("England Finder origin") << "EnglandFinderOrigin_Row"
                                               << "3"
                                               << "C"
                                               << "englandFinderOriginRow" << 3.0;
        QTest::newRow("England Finder calibration") << "EnglandFinderCalibration_Col"
                                                    << "12"
                                                    << "C"
                                                    << "englandFinderCalibrationCol" << 12.0;
        QTest::newRow("usable minimum") << "Minimum_Usable_X"
                                        << "1500"
                                        << "C"
                                        << "minUsableX" << 1500.0;
        // The usable minimum shortens the travel: 52500 - 1500 = 51000, with the maximum extension
        // left at its default.
        QTest::newRow("usable travel") << "Minimum_Usable_X"
                                       << "1500"
                                       << "C"
                                       << "usableTravelX" << 51000.0;
    }
    void loadingStoredValues()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(QString, locale);
        QFETCH(QString, field);
        QFETCH(double, expected);
        // The locale is set before the stage exists, so loading, the checks and the write on
        // release all happen under it.
        TLocaleScope scope(locale);
        TSettingsRig rig;
        // The value has to be stored before Start, which is where the stage reads its settings.
        StoreStageValue(name, stored);
        TSteppingStage stage;
        stage.Start();
        QCOMPARE(FieldValue(stage, field), expected);
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    // A key as another program or an editor leaves it: the comma is not quoted.
    void loadingAHandWrittenKey()
    {
        TSettingsRig rig;
        // The file's bytes are copied straight into place, bypassing TRegistry's own writer, so
        // the text reaches the reader exactly as it stands in the test data.
        QVERIFY(WriteFileBytes(rig.home.RegistryFile(stageKey),
                               ReadFileBytes(TestDataPath("stage-stored-settings.ini"))));
        TSteppingStage stage;
        stage.Start();
        QCOMPARE(stage.xIncrementInMicrons, 2.5);
        QCOMPARE(stage.yIncrementInMicrons, 0.5);
        QCOMPARE(stage.xCalibrationLeftToRight, 0);
        QCOMPARE(stage.yCalibrationTopToBottom, 0);
        QCOMPARE(stage.maxExtensionX, 60000);
        QCOMPARE(stage.minExtensionX, 0);
        QCOMPARE(stage.smallStepSizeX, 100);
        QCOMPARE(stage.englandFinderOriginRow, 4);
        // The centre follows the loaded extension: 60000 / 2 = 30000.
        QCOMPARE(stage.centreX, 30000);
    }

    void valuesOfZeroOrLessAreNotWritten()
    {
        TSettingsRig rig;
        StoreStageValue("EnglandFinderOrigin_Row", "5");
        StoreStageValue("SmallStepSize_Y", "300");
        {
            TSteppingStage stage;
            stage.Start();
            // This shows that the seeded 5 was really loaded, so the 5 found after release was
            // kept even though the field had been set to 0.
            QCOMPARE(stage.englandFinderOriginRow, 5);
            stage.SetEnglandFinderOriginRow(0);
            stage.smallStepSizeY = -3;
            stage.minExtensionX = 200;
            stage.xCalibrationLeftToRight = 15;
            stage.portNumber = 0;
        }
        // A value of zero or less neither overwrites nor deletes what is stored. Setting the
        // origin row to 0 therefore does not last: the next stage loads 5 again.
        QCOMPARE(StoredStageValue("EnglandFinderOrigin_Row"), QString("5"));
        QCOMPARE(StoredStageValue("SmallStepSize_Y"), QString("300"));
        // The minimum extension and the calibration are written when above zero, yet the second
        // stage below starts with both at 0, because loading skips them.
        QCOMPARE(StoredStageValue("MinExtension_X"), QString("200"));
        QCOMPARE(StoredStageValue("CalibrationLeftToRight_X"), QString("15"));
        // Port_Number was not seeded, so this 1 was stored by the stage itself and was not
        // replaced by the 0 assigned above.
        QCOMPARE(StoredStageValue("Port_Number"), QString("1"));
        // The first stage is gone by now, so the simulated port is free for a second one to open.
        TSteppingStage again;
        again.Start();
        QCOMPARE(again.englandFinderOriginRow, 5);
        QCOMPARE(again.smallStepSizeY, 300);
        QCOMPARE(again.minExtensionX, 0);
        QCOMPARE(again.xCalibrationLeftToRight, 0);
    }

    void valuesWritten_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("increment");
        QTest::addColumn<QString>("stored");
        QTest::newRow("dot locale") << "C" << 2.5 << "2.5";
        // Writing uses the decimal separator of the current locale, unlike loading, which accepts
        // both.
        QTest::newRow("comma locale") << "de_DE" << 2.5 << "2,5";
        // The text keeps fifteen significant digits, so a third is stored as 0.333333333333333 and
        // comes back very slightly smaller than it was.
        QTest::newRow("fifteen digits") << "C" << 1.0 / 3 << "0.333333333333333";
    }
    void valuesWritten()
    {
        QFETCH(QString, locale);
        QFETCH(double, increment);
        QFETCH(QString, stored);
        TLocaleScope scope(locale);
        TSettingsRig rig;
        {
            TSteppingStage stage;
            stage.Start();
            stage.yIncrementInMicrons = increment;
            stage.englandFinderOriginCol = 7;
            stage.minUsableY = 250;
        }
        QCOMPARE(StoredStageValue("Increment_Y"), stored);
        QCOMPARE(StoredStageValue("EnglandFinderOrigin_Col"), QString("7"));
        QCOMPARE(StoredStageValue("Minimum_Usable_Y"), QString("250"));
    }

    void keyThatCannotBeCreatedAtStartGivesTheDefaults()
    {
        TSettingsRig rig;
        // Blocking before Start means there is nothing to load and nowhere to create the key, so
        // the stage falls back to its defaults.
        BlockRegistry(rig.home);
        TSteppingStage stage;
        stage.Start();
        QCOMPARE(stage.maxExtensionX, 52500);
        QCOMPARE(stage.usableTravelX, 52500);
        QCOMPARE(stage.unitID, 42);
        // This is checked while the stage is still alive, so it covers the start alone and not the
        // attempt to save on release.
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    void keyThatCannotBeCreatedAtReleaseIsReported()
    {
        TSettingsRig rig;
        // A pointer lets the test choose the moment of release and inspect the messages afterwards
        // in the same scope.
        auto stage = std::make_unique<TSteppingStage>();
        stage->Start();
        // The registry is blocked only after a normal start, so the failure belongs to saving and
        // not to loading.
        BlockRegistry(rig.home);
        stage->SaveOnRelease().Report();
        stage.reset();
        // The two messages are counted over the explicit save and the destruction together.
        // Destroying the stage must not add to them beyond that number.
        QCOMPARE(rig.dialogs.messages.size(), 2);
        QCOMPARE(rig.dialogs.messages[0].type, TMsgDlgType::mtWarning);
        QCOMPARE(rig.dialogs.messages[0].text,
                 QString("Cannot save state because root key "
                         "HKEY_CURRENT_USER\\Software\\KorvelShared does not exist and we cannot "
                         "create it."));
        // Only the beginning is compared, as the rest carries the details of the underlying error.
        QVERIFY(rig.dialogs.messages[1].text.startsWith(
            "TSteppingStage.Destroy error, WriteStepperValuesToRegistry: "));
    }

    // --- conversions

    void conversions_data()
    {
        QTest::addColumn<QString>("conversion");
        QTest::addColumn<double>("increment");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("9 mm in y, 1.0") << "MMtoIntrinsicUnitsY" << 1.0 << 9.0 << 9000.0;
        // Millimetres become units through mm * 1000 / increment: 9 * 1000 / 2.5 = 3600. A coarser
        // increment gives fewer units for the same distance.
        QTest::newRow("9 mm in y, 2.5") << "MMtoIntrinsicUnitsY" << 2.5 << 9.0 << 3600.0;
        QTest::newRow("mm in x") << "MMtoIntrinsicUnitsX" << 0.5 << 1.25 << 2500.0;
        // Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
        // Rounding halves away from zero would give 3, 4 and -3, so the first and last of these
        // rows tell the two rules apart.
        QTest::newRow("microns, half to even down")
            << "MicronsToIntrinsicUnitsX" << 1.0 << 2.5 << 2.0;
        QTest::newRow("microns, half to even up")
            << "MicronsToIntrinsicUnitsY" << 1.0 << 3.5 << 4.0;
        QTest::newRow("microns, negative half")
            << "MicronsToIntrinsicUnitsX" << 1.0 << -2.5 << -2.0;
        QTest::newRow("units to mm in x") << "XToMM" << 1.0 << 52500.0 << 52.5;
        // The way back multiplies by the increment: 1500 * 2.0 = 3000 microns, which is 3 mm.
        // Microns skip the division by 1000, so -10 units at 1.5 are -15 microns, sign kept.
        QTest::newRow("units to mm in y") << "YToMM" << 2.0 << 1500.0 << 3.0;
        QTest::newRow("units to microns in x")
            << "IntrinsicUnitsToMicronsX" << 0.25 << 1000.0 << 250.0;
        QTest::newRow("units to microns in y")
            << "IntrinsicUnitsToMicronsY" << 1.5 << -10.0 << -15.0;
    }
    void conversions()
    {
        QFETCH(QString, conversion);
        QFETCH(double, increment);
        QFETCH(double, value);
        QFETCH(double, expected);
        TSettingsRig rig;
        TSteppingStage stage;
        stage.Start();
        // The increments are set after Start, which would otherwise replace them with the loaded
        // or default values. Both axes get the same number, so a row needs to name only the
        // conversion.
        stage.xIncrementInMicrons = increment;
        stage.yIncrementInMicrons = increment;
        // One signature for all eight conversions lets the row choose by name. The value column is
        // a double, so it is cast to qint32 for the functions that take whole units.
        const QHash<QString, std::function<double()>> conversions = {
            {"MMtoIntrinsicUnitsX", [&] { return stage.MMtoIntrinsicUnitsX(value); }},
            {"MMtoIntrinsicUnitsY", [&] { return stage.MMtoIntrinsicUnitsY(value); }},
            {"MicronsToIntrinsicUnitsX", [&] { return stage.MicronsToIntrinsicUnitsX(value); }},
            {"MicronsToIntrinsicUnitsY", [&] { return stage.MicronsToIntrinsicUnitsY(value); }},
            {"XToMM", [&] { return stage.XToMM(qint32(value)); }},
            {"YToMM", [&] { return stage.YToMM(qint32(value)); }},
            {"IntrinsicUnitsToMicronsX",
             [&] { return stage.IntrinsicUnitsToMicronsX(qint32(value)); }},
            {"IntrinsicUnitsToMicronsY",
             [&] { return stage.IntrinsicUnitsToMicronsY(qint32(value)); }},
        };
        QCOMPARE(conversions.value(conversion)(), expected);
    }

    void conversionErrors()
    {
        TSettingsRig rig;
        TSteppingStage stage;
        stage.Start();
        // Converting to units divides by the increment, so zero must raise an error, even for a
        // distance of 0. Converting back only multiplies, which is why XToMM still answers with
        // 0.0.
        stage.xIncrementInMicrons = 0;
        QVERIFY_THROWS_EXCEPTION(EKorvelError, stage.MicronsToIntrinsicUnitsX(5));
        QVERIFY_THROWS_EXCEPTION(EKorvelError, stage.MMtoIntrinsicUnitsX(0));
        QCOMPARE(stage.XToMM(1000), 0.0);
        // At this increment 3000 mm would be 3000 * 1000 / 0.001 = 3000000000 units, above the
        // 32-bit limit of 2147483647. The 2000 mm tried at the end come to 2000000000 and still
        // fit, so the limit is on the result and not on the distance.
        stage.yIncrementInMicrons = 0.001;
        try {
            stage.MMtoIntrinsicUnitsY(3000);
            QFAIL("a result beyond 32 bits was accepted");
        } catch (const EKorvelError &error) {
            QCOMPARE(error.Message(), QString("Integer overflow"));
        }
        QCOMPARE(stage.MMtoIntrinsicUnitsY(2000), 2000000000);
    }

    // --- reports and copies

    void settingsReport()
    {
        // The comma locale shows up in the report only in the fractional increment, as 2,5. Whole
        // numbers such as 52500 must stay free of group separators.
        TLocaleScope scope("de_DE");
        TSettingsRig rig;
        TSteppingStage stage;
        stage.Start();
        stage.MoveTo(1234, 56);
        stage.xIncrementInMicrons = 2.5;
        stage.yCalibrationTopToBottom = 8;
        stage.SetEnglandFinderOriginCol(3);
        // The report is appended to the caller's list, so a line already there must survive at the
        // front.
        QStringList report = {"first line"};
        stage.ReportCurrentStepperValues(report);
        // The order of the lines is part of the check. The last command holds the target in four
        // hexadecimal digits per axis: 1234 is 04D2 and 56 is 0038. The centres are half the
        // extensions, 52500 / 2 = 26250 and 36900 / 2 = 18450.
        const QStringList expected = {"first line",
                                      "id: 42",
                                      "portNumber: 1",
                                      "stepperTraverse: Right",
                                      "x: 1234",
                                      "y: 56",
                                      "xIncrementInMicrons: 2,5",
                                      "yIncrementInMicrons: 1",
                                      "smallStepSizeX: 100",
                                      "largeStepSizeX: 1000",
                                      "smallStepSizeY: 100",
                                      "largeStepSizeY: 1000",
                                      "minExtensionX: 0",
                                      "minExtensionY: 0",
                                      "maxExtensionX: 52500",
                                      "maxExtensionY: 36900",
                                      "lastCommand: 0X04D2+0Y0038",
                                      "centreX: 26250",
                                      "centreY: 18450",
                                      "lastErrorCode: 0",
                                      "xCalibrationLeftToRight: 0",
                                      "xCalibrationRightToLeft: 0",
                                      "yCalibrationBottomToTop: 0",
                                      "yCalibrationTopToBottom: 8",
                                      "EnglandFinderOriginRow: 0",
                                      "EnglandFinderOriginCol: 3",
                                      "EnglandFinderCalibrationRow: 10",
                                      "EnglandFinderCalibrationCol: 10"};
        QCOMPARE(report, expected);
    }

    void smallReports()
    {
        TSettingsRig rig;
        TSteppingStage stage;
        stage.Start();
        stage.MoveTo(1234, 56);
        QCOMPARE(stage.ReportStepperPosition(), QString("(1234, 56)"));
        // Each coordinate is padded to five decimal digits, so 56 becomes 00056 and names of equal
        // length sort by position.
        QCOMPARE(stage.FileNameFromCurrentPosition(), QString("X01234Y00056"));
        QCOMPARE(stage.ReportStepperTraverse(), QString("Right"));
        stage.stepperTraverse = stLeft;
        QCOMPARE(stage.ReportStepperTraverse(), QString("Left"));
        // A value outside the named directions must still give a text, not an empty string.
        stage.stepperTraverse = TStepperTraverse(7);
        QCOMPARE(stage.ReportStepperTraverse(), QString("Unknown"));
    }

    void copyValuesTakesTheSettingsButNotTheController()
    {
        TSettingsRig rig;
        // Two stages are alive at once in this test, and a port held by one cannot be opened by
        // the other, so a second device is needed.
        TSimulatedPort second(2);
        TSteppingStage source;
        source.Start();
        source.MoveTo(1234, 56);
        source.portNumber = 2;
        source.xIncrementInMicrons = 2.5;
        source.yIncrementInMicrons = 0.5;
        source.maxExtensionX = 60000;
        source.minExtensionY = 10;
        source.maxExtensionY = 30000;
        // The numbers from here on are mostly different from one another, so a copy that mixes up
        // two fields shows in the comparison.
        source.smallStepSizeX = 11;
        source.largeStepSizeX = 12;
        source.smallStepSizeY = 13;
        source.largeStepSizeY = 14;
        source.centreX = 15;
        source.centreY = 16;
        source.xDirection = -1;
        source.yDirection = -1;
        source.xCalibrationLeftToRight = 21;
        source.xCalibrationRightToLeft = 22;
        source.yCalibrationBottomToTop = 23;
        source.yCalibrationTopToBottom = 24;
        source.englandFinderOriginRow = 31;
        source.englandFinderOriginCol = 32;
        source.englandFinderCalibrationRow = 33;
        source.englandFinderCalibrationCol = 34;
        source.minUsableX = 41;
        source.usableTravelY = 42;
        source.stepperTraverse = stLeft;
        source.dummyMove = true;
        source.debugOn = true;
        source.stageAddress = 3;

        // The target starts with the default port number 1, whose device the source still holds.
        // Pointing that port at the second device lets the target start; this must be done before
        // its Start.
        qputenv("KORVEL_COM1", qgetenv("KORVEL_COM2"));
        TSteppingStage target;
        target.Start();
        // The source's id is 42, so a different id here reveals whether copying overwrites it.
        target.unitID = 7;
        QVERIFY(target.CopyValues(&source));
        QStringList copied, original;
        target.ReportCurrentStepperValues(copied);
        source.ReportCurrentStepperValues(original);
        // The reports were written into empty lists, so the first line is the id, which is meant
        // to differ.
        copied.removeFirst();
        original.removeFirst();
        // The pattern keeps the lines that do not begin with either name. The traverse is left out
        // because it is not copied, and the last error code is not compared at all; the remaining
        // lines must match, including the last command and the position.
        QCOMPARE(copied.filter(QRegularExpression("^(?!stepperTraverse|lastErrorCode)")),
                 original.filter(QRegularExpression("^(?!stepperTraverse|lastErrorCode)")));
        QCOMPARE(target.xDirection, -1);
        QCOMPARE(target.yDirection, -1);
        QCOMPARE(target.minExtensionY, 10);
        QCOMPARE(target.unitID, 7);
        QCOMPARE(target.stepperTraverse, stRight);
        // The usable range is not copied: the target keeps its own minimum of 0 and travel of
        // 36900, although its maximum extensions now come from the source.
        QCOMPARE(target.minUsableX, 0);
        QCOMPARE(target.usableTravelY, 36900);
        QVERIFY(!target.dummyMove);
        QVERIFY(!target.debugOn);
        QCOMPARE(target.stageAddress, 0);
        // Copying changes the portNumber setting to 2, but the open connection stays on port 1.
        QCOMPARE(target.port(), 1);
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    void copyWithoutASourceIsReported()
    {
        TSettingsRig rig;
        TSteppingStage stage;
        stage.Start();
        // A null source is refused with false and a single message instead of being dereferenced.
        QVERIFY(!stage.CopyValues(nullptr));
        QCOMPARE(rig.dialogs.Texts(),
                 QStringList({"TSteppingStage - copy error there is no stage to copy from"}));
    }

    // --- registry dumps

    void registryDumps()
    {
        TTempHome home;
        {
            // The block closes the writing registry object before the dumps open the same keys.
            // The second key is created without values to stand for one that exists but is empty.
            TRegistry registry;
            QVERIFY(registry.OpenKey("\\Software\\KorvelDump", true));
            // Beta is written before Alpha, while the dumps are expected to list Alpha first. The
            // comma in Alpha's value checks that it comes back as one piece of text.
            registry.WriteString("Beta", "2");
            registry.WriteString("Alpha", "one, two");
            QVERIFY(registry.OpenKey("\\Software\\KorvelEmpty", true));
        }
        QStringList list = {"before"};
        RegistryValuesToList("\\Software\\KorvelDump", list);
        QCOMPARE(list, QStringList({"before", "Alpha\tone, two", "Beta\t2"}));
        // The text form joins the lines with a carriage return and line feed between them and none
        // after the last.
        QCOMPARE(RegistryValuesToText("\\Software\\KorvelDump"),
                 QString("Alpha\tone, two\r\nBeta\t2"));

        QCOMPARE(RegistryValuesToText("\\Software\\KorvelEmpty"),
                 QString("key <<\\Software\\KorvelEmpty>> is empty"));
        list.clear();
        RegistryValuesToList("\\Software\\KorvelEmpty", list);
        // For an empty key the two forms differ: the text says so in words, while the list gets
        // nothing added.
        QVERIFY(list.isEmpty());

        QCOMPARE(RegistryValuesToText("\\Software\\NoSuchKey"),
                 QString("Error opening key \\Software\\NoSuchKey"));
        RegistryValuesToList("\\Software\\NoSuchKey", list);
        // A missing key is reported in the same words by both forms, and here the list does get a
        // line. It was empty before the call, so the error must be its only entry.
        QCOMPARE(list, QStringList({"Error opening key \\Software\\NoSuchKey"}));
        // Asking for a dump must not create the key as a side effect.
        QVERIFY(!TRegistry::KeyExists("\\Software\\NoSuchKey"));
    }
};

// The generated moc code is included after the class because Q_OBJECT is used in a source file,
// and that code needs the full class definition above it.
QTEST_GUILESS_MAIN(TestSteppingStageSettings)
#include "tst_SteppingStageSettings.moc"
