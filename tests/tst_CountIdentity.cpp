// Who and what a count is, in the side file beside its pair, and the blind recount built on it:
// the file's bytes and its round trip, a pair without it, the positions a recount visits (the
// bytes on the serial line through the simulated stage), its resume and its link.

#include "ApplicationForms.h"
#include "CountIdentity.h"
#include "CountIdentityDialog.h"
#include "CountPairReader.h"
#include "CameraSettings.h"
#include "CountStatisticsWindow.h"
#include "GlobalValues.h"
#include "ItemisedLog.h"
#include "KorvelLiteState.h"
#include "LoggingCommands.h"
#include "PointCountRun.h"
#include "PointCounting.h"
#include "RecountOptionsDialog.h"
#include "RecountPlan.h"
#include "SectionRecipe.h"
#include "SlideOnStage.h"

#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QScopeGuard>
#include <QTest>
#include <memory>

namespace {

// Each header has two lines, which is what init puts in nHeaderLines. The fixed date lets the
// tests compare whole files.
const QByteArray header1 = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
const QByteArray header2 = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";

// The values are picked to strain the JSON: the sample has quotation marks and a letter outside
// ASCII, and one micron step has a fraction. Recount and section stay empty, so each test adds
// only the part it is about.
TCountIdentity SampleIdentity()
{
    TCountIdentity identity;
    identity.operatorName = QStringLiteral("Ana Ruiz");
    identity.sample = QStringLiteral("GR-7 \"Hårdfjell\"");
    identity.slide = QStringLiteral("GR-7a");
    identity.keyMappingFile = QStringLiteral("/data/keys.txt");
    identity.keyNames = {{QStringLiteral("K"), QStringLiteral("K-feldspar")},
                         {QStringLiteral("Q"), QStringLiteral("quartz")}};
    identity.areaLeft = 1000;
    identity.areaBottom = 1000;
    identity.areaRight = 21000;
    identity.areaTop = 11000;
    identity.patternShape = QStringLiteral("Rectangular");
    identity.xStep = 2000;
    identity.yStep = 2500;
    identity.xStepMicrons = 500;
    identity.yStepMicrons = 625.5;
    identity.target = 100;
    identity.started = QStringLiteral("2026-05-04T09:30:00+02:00");
    identity.ended = QStringLiteral("2026-05-04T11:02:17+02:00");
    return identity;
}

// A recipe of one mineral, as compact JSON (keys in order).
const QByteArray oneMineralRecipe =
    "{\"minerals\":[{\"crossed\":\"#000000\",\"grainSize\":{\"mean\":100,\"spread\":0.5},"
    "\"key\":\"Q\",\"name\":\"Quartz\",\"plane\":\"#ffffff\",\"share\":100}],\"name\":\"One\"}";

// Builds one line of the itemised file: key code, key, x, y and CRLF. Record('Q', QPoint(1000,
// 1000)) gives "81,Q,1000,1000\r\n". The commas match the delimiter that init sets.
QByteArray Record(char key, const QPoint &p)
{
    return QByteArray::number(int(key)) + ',' + key + ',' + QByteArray::number(p.x()) + ',' +
           QByteArray::number(p.y()) + "\r\n";
}

// Gives the serial commands expected for visiting the points in turn. A point takes two commands,
// one reason why the tests ask the rig for Sent(2) after one move and Sent(4) after two.
QStringList MovesTo(const QVector<QPoint> &points)
{
    QStringList commands;
    for (const QPoint &p : points)
        commands << AxisCommands(p.x(), p.y());
    return commands;
}

} // namespace

// Each test gets its own simulated stage, slide and state from init, and its files go to the
// documents folder of the rig's home. The helpers before the slots write pairs and name them in
// the state; a test then drives a run or the logging commands and reads back both the files and
// the serial line.
class TestCountIdentity : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSlideOnStage> rig;
    std::unique_ptr<CKLState> klState;
    // Points at the slide that the rig made, so it is of use only while the rig lives. init sets
    // it again for each test.
    TMicroscopeSlide *slide = nullptr;

    QString Docs(const QString &name) const { return rig->home.DocumentsPath() + "/" + name; }
    // The records go into the itemised file only; the cumulative one gets just its header. A test
    // that needs a pair whose files agree has to write the .lg2 again afterwards, as
    // MakeFirstCount does.
    void MakePair(const QString &stem, const QByteArray &records = {})
    {
        QVERIFY(WriteFileBytes(Docs(stem + ".lg1"), header1 + records));
        QVERIFY(WriteFileBytes(Docs(stem + ".lg2"), header2));
    }
    // Points the state at a pair by name only; it neither creates nor checks the files.
    void UsePair(const QString &stem)
    {
        klState->lgFileName1 = Docs(stem + ".lg1");
        klState->lgFileName2 = Docs(stem + ".lg2");
    }
    // A first count of six points along the pattern's first row and the next.
    QVector<QPoint> FirstCountPositions() const
    {
        // The k-th entries of the two step lists make the k-th position. Taking them from the
        // slide keeps the expected values in step with its pattern, whatever coordinates that has.
        QVector<QPoint> points;
        for (int k = 0; k < 6; ++k)
            points << QPoint(slide->stepsX.GetInteger(k), slide->stepsY.GetInteger(k));
        return points;
    }
    void MakeFirstCount()
    {
        QByteArray records;
        // Of these six keys Q occurs three times and K, P and B once each. That gives the lines of
        // the cumulative file below: 3 of 6 is 50.0 and 1 of 6 is 16.7 per cent.
        const QByteArray keys = "QKQPQB";
        const QVector<QPoint> points = FirstCountPositions();
        for (int k = 0; k < points.size(); ++k)
            records += Record(keys[k], points[k]);
        MakePair("first", records);
        // The cumulative file agrees with the records, as a finished count's does.
        QVERIFY(WriteFileBytes(Docs("first.lg2"),
                               header2 + "Q,3,50.0,0.0000\r\nK,1,16.7,0.0000\r\nP,1,16.7,0.0000\r\nB,1,16.7,0.0000\r\n"));
    }

private slots:
    void init()
    {
        rig = std::make_unique<TSlideOnStage>();
        slide = &rig->MakeSlide();
        // The area has to be in place before SetAreaOfInterestParameters is called, and both come
        // before any test asks the slide for its positions.
        GiveSlideALoggableArea(*slide);
        QVERIFY(slide->SetAreaOfInterestParameters());
        klState = std::make_unique<CKLState>();
        // 44 is the comma, as in Record and in the cumulative lines the tests write by hand.
        klState->delimiterAscii = 44;
        klState->nHeaderLines = 2;
        klState->ext1 = "lg1";
        klState->ext2 = "lg2";
        klState->logMode = lmPointCount;
        QDir().mkpath(rig->home.DocumentsPath());
    }
    void cleanup()
    {
        // The state is dropped before the rig, the reverse of init.
        klState.reset();
        rig.reset();
    }

    void sideFileIsNamedAfterThePair_data()
    {
        QTest::addColumn<QString>("itemised");
        QTest::addColumn<QString>("side");
        QTest::newRow("plain") << "/d/granite.lg1" << "/d/granite.korvel.json";
        // Only the last extension is replaced. Cutting at the first dot would give gr.korvel.json,
        // which other counts such as gr.8 would then share.
        QTest::newRow("dotted stem") << "/d/gr.7.lg1" << "/d/gr.7.korvel.json";
        QTest::newRow("other extension") << "/d/granite.pc1" << "/d/granite.korvel.json";
    }
    void sideFileIsNamedAfterThePair()
    {
        QFETCH(QString, itemised);
        QFETCH(QString, side);
        QCOMPARE(CountIdentityPath(itemised), side);
    }

    // The bytes on the disk: UTF-8 JSON that a script can read, and back to the same identity.
    void sideFileBytesAndRoundTrip()
    {
        TCountIdentity identity = SampleIdentity();
        // The first count is kept by its file name alone, without a folder.
        identity.recount.recountOf = QStringLiteral("first.lg1");
        identity.recount.shuffled = true;
        identity.recount.seed = 4242;
        identity.recount.positionsInFirst = 6;
        // The second position lies to the left of the first, so a reader or writer that sorted the
        // list would fail. Two positions against six in the first count describe a subset.
        identity.recount.positions = {QPoint(3000, 1000), QPoint(1000, 1000)};
        MakePair("count");
        QVERIFY(WriteCountIdentity(Docs("count.lg1"), identity, nullptr));
        // The keys stand in alphabetical order, as Qt's JSON objects keep them, and not in the
        // order the fields are set. The quotation marks in the sample are escaped, and its letter
        // å is the two UTF-8 bytes c3 a5.
        const QByteArray expected =
            "{\n"
            "    \"area_of_interest\": {\n"
            "        \"bottom\": 1000,\n"
            "        \"left\": 1000,\n"
            "        \"right\": 21000,\n"
            "        \"top\": 11000\n"
            "    },\n"
            "    \"ended\": \"2026-05-04T11:02:17+02:00\",\n"
            "    \"format\": \"korvel-count-identity\",\n"
            "    \"key_mapping\": {\n"
            "        \"file\": \"/data/keys.txt\",\n"
            "        \"keys\": {\n"
            "            \"K\": \"K-feldspar\",\n"
            "            \"Q\": \"quartz\"\n"
            "        }\n"
            "    },\n"
            "    \"operator\": \"Ana Ruiz\",\n"
            "    \"pattern\": {\n"
            "        \"shape\": \"Rectangular\",\n"
            "        \"target\": 100,\n"
            "        \"x_step\": 2000,\n"
            "        \"x_step_microns\": 500,\n"
            "        \"y_step\": 2500,\n"
            "        \"y_step_microns\": 625.5\n"
            "    },\n"
            "    \"recount\": {\n"
            "        \"of\": \"first.lg1\",\n"
            "        \"order\": \"shuffled\",\n"
            "        \"positions\": [\n"
            "            [\n"
            "                3000,\n"
            "                1000\n"
            "            ],\n"
            "            [\n"
            "                1000,\n"
            "                1000\n"
            "            ]\n"
            "        ],\n"
            "        \"positions_in_first\": 6,\n"
            "        \"seed\": 4242\n"
            "    },\n"
            "    \"sample\": \"GR-7 \\\"H\xc3\xa5rdfjell\\\"\",\n"
            "    \"slide\": \"GR-7a\",\n"
            "    \"started\": \"2026-05-04T09:30:00+02:00\",\n"
            "    \"version\": 1\n"
            "}\n";
        QCOMPARE(ReadFileBytes(Docs("count.korvel.json")), expected);
        TCountIdentity read;
        QCOMPARE(ReadCountIdentity(Docs("count.lg1"), read, nullptr), TIdentityRead::irRead);
        // The bytes alone do not show that the reader takes in every part; comparing the whole
        // identity covers the recount and the key names too.
        QVERIFY(read == identity);
        // The pair's own files are untouched.
        QCOMPARE(ReadFileBytes(Docs("count.lg1")), header1);
        QCOMPARE(ReadFileBytes(Docs("count.lg2")), header2);
        QVERIFY(ReplacementsBeside(Docs("count.korvel.json")).isEmpty());
    }

    // The section a count was made on follows the other keys; a count without one has the
    // bytes it always had.
    void sideFileBytesWithTheVirtualSection()
    {
        TCountIdentity identity = SampleIdentity();
        // Taken before the section is filled in, so it holds the bytes of a count without one. The
        // expected text is built from it, which shows that a section only adds to the file.
        const QByteArray without = CountIdentityJson(identity);
        identity.section.recipeSource = QStringLiteral("/data/one.json");
        identity.section.recipeJson = oneMineralRecipe;
        // The largest 64-bit value, 2^64 - 1. A JSON number read as a double is exact only up to
        // 2^53, so the seed is written as a string, and this value would show any rounding.
        identity.section.seed = Q_UINT64_C(18446744073709551615);
        identity.section.xMicronsPerUnit = 2.5;
        identity.section.yMicronsPerUnit = 0.5;
        MakePair("count");
        QVERIFY(WriteCountIdentity(Docs("count.lg1"), identity, nullptr));
        QByteArray expected = without;
        QVERIFY(expected.endsWith("    \"version\": 1\n}\n"));
        // Takes off the last three bytes, a line end, the closing brace and a line end, so that
        // the text stops right after "version": 1. The comma and the section then follow, and the
        // brace is put back at the end.
        expected.chop(3);
        expected += ",\n"
                    "    \"virtual_section\": {\n"
                    "        \"recipe\": {\n"
                    "            \"minerals\": [\n"
                    "                {\n"
                    "                    \"crossed\": \"#000000\",\n"
                    "                    \"grainSize\": {\n"
                    "                        \"mean\": 100,\n"
                    "                        \"spread\": 0.5\n"
                    "                    },\n"
                    "                    \"key\": \"Q\",\n"
                    "                    \"name\": \"Quartz\",\n"
                    "                    \"plane\": \"#ffffff\",\n"
                    "                    \"share\": 100\n"
                    "                }\n"
                    "            ],\n"
                    "            \"name\": \"One\"\n"
                    "        },\n"
                    "        \"recipe_from\": \"/data/one.json\",\n"
                    "        \"seed\": \"18446744073709551615\",\n"
                    "        \"x_microns_per_unit\": 2.5,\n"
                    "        \"y_microns_per_unit\": 0.5\n"
                    "    }\n"
                    "}\n";
        QCOMPARE(ReadFileBytes(Docs("count.korvel.json")), expected);
        TCountIdentity read;
        QCOMPARE(ReadCountIdentity(Docs("count.lg1"), read, nullptr), TIdentityRead::irRead);
        QVERIFY(read == identity);
        // The recipe is indented in the file but comes back in compact form, so the text held in
        // memory does not depend on the file's layout.
        QCOMPARE(read.section.recipeJson, oneMineralRecipe);
    }

    // A side file written before counts kept their section reads as before, without one.
    void anOlderSideFileReadsWithoutASection()
    {
        MakePair("old");
        // Besides the section, this file has no recount, area, key mapping or sample. The pattern
        // has a single key. Missing parts must leave their fields unset and not make the file
        // damaged.
        QVERIFY(WriteFileBytes(Docs("old.korvel.json"),
                               "{\n    \"ended\": \"\",\n    \"format\": \"korvel-count-identity\",\n"
                               "    \"operator\": \"Ana Ruiz\",\n    \"pattern\": {\n"
                               "        \"x_step\": 2000\n    },\n"
                               "    \"started\": \"2026-05-04T09:30:00+02:00\",\n"
                               "    \"version\": 1\n}\n"));
        TCountIdentity read;
        QString error;
        QCOMPARE(ReadCountIdentity(Docs("old.lg1"), read, &error), TIdentityRead::irRead);
        QCOMPARE(read.operatorName, QStringLiteral("Ana Ruiz"));
        QCOMPARE(read.xStep, 2000);
        QVERIFY(read.section.IsEmpty());
        QVERIFY(read.recount.IsEmpty());
    }

    void aPairWithoutOneReadsAsAbsent()
    {
        MakePair("plain");
        TCountIdentity read;
        QString error;
        // Absent is a result of its own, apart from damaged: counts without a side file are
        // normal, so no error text is set either.
        QCOMPARE(ReadCountIdentity(Docs("plain.lg1"), read, &error), TIdentityRead::irAbsent);
        QVERIFY(error.isEmpty());
    }

    // The rows follow the depth of the reading: first the JSON itself, then the format name, the
    // version, and last the contents of the recount and the section. Each later row is right up to
    // the part it tests, so that its own reason is the one reported.
    void damagedSideFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // The reason ends at the bracket because the JSON parser's own words follow it, and the
        // test compares only the beginning.
        QTest::newRow("cut short") << QByteArray("{\"format\": \"korvel-count-identity\", ")
                                   << "it is not JSON (";
        QTest::newRow("another file") << QByteArray("{\"format\": \"other\"}")
                                      << "it is not a count's description";
        QTest::newRow("later version")
            << QByteArray("{\"format\": \"korvel-count-identity\", \"version\": 2}")
            << "it is of version 2, this program reads version 1";
        // The first count is named here, so the empty list of positions alone is enough for the
        // refusal.
        QTest::newRow("recount without positions")
            << QByteArray("{\"format\": \"korvel-count-identity\", \"version\": 1, \"recount\": "
                          "{\"of\": \"a.lg1\", \"order\": \"original\", \"seed\": 1, "
                          "\"positions\": []}}")
            << "the recount names no first count or no positions";
        // Leaves both the document and the value of virtual_section open. Each row supplies the
        // section and ends with two braces, one for the section and one for the document.
        const QByteArray start = "{\"format\": \"korvel-count-identity\", \"version\": 1, "
                                 "\"virtual_section\": ";
        // The recipe and both scales are good; what is refused is the seed 3 without quotation
        // marks, since the seed has to be a string that holds a whole number.
        QTest::newRow("section's seed not a number")
            << start + "{\"recipe\": " + oneMineralRecipe +
                   ", \"seed\": 3, \"x_microns_per_unit\": 1, \"y_microns_per_unit\": 1}}"
            << "the virtual section's seed is not a whole number from 0 to 18446744073709551615";
        QTest::newRow("section without its recipe")
            << start + "{\"seed\": \"3\", \"x_microns_per_unit\": 1, \"y_microns_per_unit\": 1}}"
            << "the virtual section's recipe is not a recipe (it is missing)";
        QTest::newRow("section's recipe not a recipe")
            << start + "{\"recipe\": {\"name\": \"A\", \"minerals\": []}, \"seed\": \"3\", "
                       "\"x_microns_per_unit\": 1, \"y_microns_per_unit\": 1}}"
            << "the virtual section's recipe is not a recipe (The recipe needs from 1 to 64 "
               "minerals.)";
        // Only the x scale is 0 and y is good, so one bad scale is enough.
        QTest::newRow("section's micrometres of 0")
            << start + "{\"recipe\": " + oneMineralRecipe +
                   ", \"seed\": \"3\", \"x_microns_per_unit\": 0, \"y_microns_per_unit\": 1}}"
            << "the virtual section's micrometres per unit are not numbers above 0";
    }
    void damagedSideFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        MakePair("bad");
        QVERIFY(WriteFileBytes(Docs("bad.korvel.json"), bytes));
        TCountIdentity read;
        QString error;
        QCOMPARE(ReadCountIdentity(Docs("bad.lg1"), read, &error), TIdentityRead::irDamaged);
        // The path in the message has the platform's own separators, so the expected text is
        // converted in the same way.
        QVERIFY2(error.startsWith(QStringLiteral("The count's description ") +
                                  QDir::toNativeSeparators(Docs("bad.korvel.json")) +
                                  " cannot be read: " + reason),
                 qPrintable(error));
    }

    // The subset has the size asked for, its positions are the first count's, each once; the
    // same seed gives the same choice, the original order keeps the first count's order.
    void recountPositions_data()
    {
        // Size 0 asks for all the positions. The last row asks for 50 of 20, which gives all 20
        // and is no error.
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("shuffled");
        QTest::newRow("all, original order") << 0 << false;
        QTest::newRow("all, shuffled") << 0 << true;
        QTest::newRow("subset, original order") << 7 << false;
        QTest::newRow("subset, shuffled") << 7 << true;
        QTest::newRow("subset larger than the count") << 50 << false;
    }
    void recountPositions()
    {
        QFETCH(int, size);
        QFETCH(bool, shuffled);
        QVector<QPoint> positions;
        // Twenty points in rows of five, each with an x of its own: k = 7 gives (4500, 2300) and k
        // = 19 gives (10500, 2900). As no two are equal, indexOf below finds exactly one index for
        // a chosen point.
        for (int k = 0; k < 20; ++k)
            positions << QPoint(1000 + 500 * k, 2000 + (k / 5) * 300);
        const QVector<QPoint> chosen = ChooseRecountPositions(positions, size, shuffled, 99);
        QCOMPARE(chosen.size(), size == 0 || size > 20 ? 20 : size);
        // The same arguments must give the same list again, or a recount could not be repeated
        // from its seed.
        QCOMPARE(ChooseRecountPositions(positions, size, shuffled, 99), chosen);
        QVector<int> indices;
        // Turns each chosen point back into its index in the first count, and on the way checks
        // that it belongs to that count and was not chosen before.
        for (const QPoint &p : chosen) {
            QVERIFY(positions.contains(p));
            QVERIFY(!indices.contains(int(positions.indexOf(p))));
            indices << int(positions.indexOf(p));
        }
        QVector<int> sorted = indices;
        std::sort(sorted.begin(), sorted.end());
        // Rising indices mean that the first count's order was kept. The comparison works both
        // ways: a shuffled list that came out in the original order would fail as well.
        QCOMPARE(indices == sorted, !shuffled);
        // Another seed must give another list, except where all positions are taken in the
        // original order, as with sizes 0 and 50 unshuffled: there is nothing left for the seed to
        // decide. With size 7 it picks the subset even when the order is kept.
        if (shuffled || size == 7)
            QVERIFY(ChooseRecountPositions(positions, size, shuffled, 100) != chosen);
    }

    void positionsOfACountAreEachTakenOnce()
    {
        // The first and third records share a position, so three records give two positions, in
        // the order they first occur. The cumulative file written next counts records and not
        // positions: Q has 2 of 3, 66.7 per cent.
        MakePair("twice", "81,Q,1000,1000\r\n75,K,3000,1000\r\n81,Q,1000,1000\r\n");
        QVERIFY(WriteFileBytes(Docs("twice.lg2"), header2 + "Q,2,66.7,0.0000\r\nK,1,33.3,0.0000\r\n"));
        TCountPair pair;
        QVERIFY(!ReadCountPair(Docs("twice.lg1"), CountingRulesOf(*klState), pair).IsProblem());
        QCOMPARE(PositionsOfCount(pair), (QVector<QPoint>{QPoint(1000, 1000), QPoint(3000, 1000)}));
    }

    // The run given positions visits them, in their order, instead of the pattern; Back goes
    // back along them and the run logs nothing past the last.
    void runVisitsTheGivenPositions()
    {
        // The points go right, then left, then right again, an order in which no plain row-by-row
        // pattern would visit them.
        const QVector<QPoint> points{QPoint(5000, 3000), QPoint(1000, 1000), QPoint(9000, 6000)};
        MakePair("visit");
        UsePair("visit");
        TPointCountRun run;
        // The positions are given before SetUp, because SetUp already drives the stage to the
        // first of them.
        run.VisitPositions(points);
        rig->ClearSent();
        QVERIFY(run.SetUp(logModeNew, globalShared, klState.get(), slide));
        QCOMPARE(rig->Sent(2), MovesTo({points[0]}));
        rig->ClearSent();
        // A key logs the point under the stage and then moves on, so two keys log points 0 and 1
        // and leave the stage at point 2. The lower-case letters are logged as capitals.
        for (const QChar c : QStringLiteral("qk"))
            run.KeyPress(c);
        QCOMPARE(rig->Sent(4), MovesTo({points[1], points[2]}));
        QCOMPARE(ReadFileBytes(Docs("visit.lg1")),
                 header1 + Record('Q', points[0]) + Record('K', points[1]));
        rig->ClearSent();
        run.Back();
        QCOMPARE(rig->Sent(2), MovesTo({points[1]}));
        // The key at the third and last point brings up the question whether to stop. The No
        // queued here keeps the run open for the key pressed after the end.
        rig->dialogs.answers = {mrNo};
        for (const QChar c : QStringLiteral("pq"))
            run.KeyPress(c);
        // After Back, the P typed at the second point stands in place of the K logged there
        // earlier. The file has one record for each point and no trace of the first try.
        QCOMPARE(ReadFileBytes(Docs("visit.lg1")), header1 + Record('Q', points[0]) +
                                                        Record('P', points[1]) +
                                                        Record('Q', points[2]));
        QVERIFY(rig->dialogs.Texts().contains("Target reached; stop now?"));
        rig->dialogs.Clear();
        // With no position left, the key brings a message and adds no record; the count stays at
        // 3.
        run.KeyPress('q');
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"Every position of this count has been counted (3 points)."});
        QCOMPARE(run.ItemisedList().RecordCount(), 3);
        run.Finish();
    }

    // A recount resumed goes on at the position after the last one logged.
    void resumedRunGoesOnAlongThePositions()
    {
        const QVector<QPoint> points{QPoint(5000, 3000), QPoint(1000, 1000), QPoint(9000, 6000)};
        MakePair("again", Record('Q', points[0]) + Record('K', points[1]));
        // The two files have to agree for a resume: one Q and one K are each 50.0 per cent of two
        // points.
        QVERIFY(WriteFileBytes(Docs("again.lg2"), header2 + "Q,1,50.0,0.0000\r\nK,1,50.0,0.0000\r\n"));
        UsePair("again");
        TPointCountRun run;
        // Replaces the run's pause with one that returns at once, so that the resume does not hold
        // up the test.
        run.SetPause([](qint64) {});
        run.VisitPositions(points);
        rig->ClearSent();
        QVERIFY(run.SetUp(logModeResume, globalShared, klState.get(), slide));
        // The resume sends ten commands, and the last two must lead to the third point, the first
        // one without a record. The eight before them are left unchecked here.
        QCOMPARE(rig->Sent(10).mid(8), MovesTo({points[2]}));
        run.KeyPress('b');
        QCOMPARE(ReadFileBytes(Docs("again.lg1")),
                 header1 + Record('Q', points[0]) + Record('K', points[1]) + Record('B', points[2]));
        run.Finish();
    }

    // Logging > Recount: the chosen count's positions visited with its keys hidden, in new
    // files linked to it by the side file; the resume of the recount revisits the same list.
    void recountThroughTheLoggingCommands_data()
    {
        QTest::addColumn<bool>("subset");
        QTest::addColumn<bool>("shuffled");
        QTest::newRow("all, original order") << false << false;
        QTest::newRow("subset of 4, shuffled") << true << true;
    }
    void recountThroughTheLoggingCommands()
    {
        QFETCH(bool, subset);
        QFETCH(bool, shuffled);
        MakeFirstCount();
        UsePair("first");
        TApplicationForms forms;
        TdlgCountIdentity identityDialog;
        TdlgRecountOptions options;
        TfrmPointCounting counting;
        forms.dlgCountIdentity = &identityDialog;
        forms.dlgRecountOptions = &options;
        forms.frmPointCounting = &counting;
        counting.Run().SetPause([](qint64) {});
        TLoggingCommands commands(forms, rig->stage.get(), slide, klState.get(), globalShared);

        rig->dialogs.openFileNames = {Docs("first.lg1")};
        // The name is given without an extension; the state is expected to hold second.lg1 and
        // second.lg2 afterwards.
        rig->dialogs.saveFileNames = {Docs("second")};
        QString shownKeys;
        // These keys differ from the QKQPQB of the first count, so records copied from it would
        // not pass for the new ones. In the subset row the first four, QQKB, are logged and the
        // last two find no position left.
        const QByteArray typed = "QQKBPQ";
        // Serves both modal windows of the recount: the options dialog is filled in and accepted,
        // and anything else is taken to be the counting window, in which the keys are typed. The
        // subset size is set in both rows, but the radio button decides whether it counts.
        rig->dialogs.onExecModal = [&](QDialog *dialog) {
            if (dialog == &options) {
                options.findChild<QRadioButton *>("radSubset")->setChecked(subset);
                options.findChild<QSpinBox *>("spinSubsetSize")->setValue(4);
                options.findChild<QRadioButton *>("radShuffled")->setChecked(shuffled);
                options.findChild<QSpinBox *>("spinSeed")->setValue(17);
                return int(mrOk);
            }
            // The run: nothing of the first count's keys is on show.
            shownKeys = counting.Statistics().findChild<QLabel *>("lblIdentity")->text();
            // Answers the question asked at the last position with No. It is queued only now, just
            // before the keys that lead to it.
            rig->dialogs.answers = {mrNo};
            for (int k = 0; k < typed.size(); ++k)
                counting.Run().KeyPress(QChar(typed[k]));
            return int(mrCancel);
        };
        // Gives an operator different from any in the first count, which has no side file at all,
        // so the name found later can only come from this dialog.
        rig->dialogs.onOptionalModal = [&](QDialog *dialog) {
            if (dialog != &identityDialog)
                return int(mrCancel);
            identityDialog.findChild<QLineEdit *>("edtOperator")->setText("B. Second");
            return int(mrOk);
        };
        rig->ClearSent();
        QVERIFY(commands.Recount());
        QCOMPARE(rig->dialogs.optionalWindows, QList<QDialog *>{&identityDialog});
        QCOMPARE(klState->lgFileName1, Docs("second.lg1"));
        QCOMPARE(klState->lgFileName2, Docs("second.lg2"));

        const QVector<QPoint> all = FirstCountPositions();
        // The expected list is worked out with the size and the seed set in the options dialog, 0
        // standing for all. The commands, the records and the side file are then all held against
        // this one list.
        const QVector<QPoint> expected = ChooseRecountPositions(all, subset ? 4 : 0, shuffled, 17);
        QCOMPARE(expected.size(), subset ? 4 : 6);
        if (!subset)
            QCOMPARE(expected, all);
        // On the line: the first position, then each next one after a key.
        QCOMPARE(rig->Sent(2 * int(expected.size())), MovesTo(expected));
        QByteArray records;
        for (int k = 0; k < expected.size(); ++k)
            records += Record(typed[k], expected[k]);
        // The new pair: its own header (made now) and one record a position visited.
        const QList<QByteArray> lines = ReadFileBytes(Docs("second.lg1")).split('\n');
        // Splitting at the line ends gives two header lines, a line for each record and an empty
        // piece after the last line end: 7 pieces for four positions and 9 for six.
        QCOMPARE(lines.size(), 2 + int(expected.size()) + 1);
        // The carriage return stays on the line, as the split takes away only the line feed.
        QCOMPARE(lines.first(), QByteArray("KORVEL lite logging file 1\r"));
        QVERIFY(ReadFileBytes(Docs("second.lg1")).endsWith(records));
        TCountIdentity identity;
        QCOMPARE(ReadCountIdentity(Docs("second.lg1"), identity, nullptr), TIdentityRead::irRead);
        QCOMPARE(identity.operatorName, QStringLiteral("B. Second"));
        QCOMPARE(identity.recount.recountOf, QStringLiteral("first.lg1"));
        QCOMPARE(identity.recount.positions, expected);
        // This is the size of the first count, 6 in the subset row too, where only four positions
        // are visited.
        QCOMPARE(identity.recount.positionsInFirst, 6);
        QCOMPARE(identity.recount.shuffled, shuffled);
        QCOMPARE(identity.recount.seed, quint32(17));
        QVERIFY(!identity.started.isEmpty());
        QVERIFY(!identity.ended.isEmpty());
        QVERIFY(shownKeys.contains("Operator: B. Second"));
        QVERIFY(shownKeys.contains("Blind recount of: first.lg1 ("));
        // The first count is as it was.
        QVERIFY(ReadFileBytes(Docs("first.lg1")).endsWith(Record('B', all[5])));
        // A first count without a side file must not be given one by its recount.
        QVERIFY(!QFileInfo::exists(Docs("first.korvel.json")));
    }

    void recountResumesOnTheSamePositions()
    {
        MakeFirstCount();
        UsePair("first");
        TApplicationForms forms;
        TdlgCountIdentity identityDialog;
        TdlgRecountOptions options;
        TfrmPointCounting counting;
        forms.dlgCountIdentity = &identityDialog;
        forms.dlgRecountOptions = &options;
        forms.frmPointCounting = &counting;
        counting.Run().SetPause([](qint64) {});
        TLoggingCommands commands(forms, rig->stage.get(), slide, klState.get(), globalShared);
        rig->dialogs.openFileNames = {Docs("first.lg1")};
        rig->dialogs.saveFileNames = {Docs("second.lg1")};
        // The handler below takes this by reference, so the one handler types two keys in the
        // recount and, once the number is changed, one key in the resume.
        int typedNow = 2;
        rig->dialogs.onExecModal = [&](QDialog *dialog) {
            if (dialog == &options) {
                options.findChild<QRadioButton *>("radShuffled")->setChecked(true);
                options.findChild<QSpinBox *>("spinSeed")->setValue(5);
                return int(mrOk);
            }
            // Types only in the counting window; any other modal window is simply cancelled.
            if (dialog == &counting) {
                for (int k = 0; k < typedNow; ++k)
                    counting.Run().KeyPress('q');
            }
            return int(mrCancel);
        };
        QVERIFY(commands.Recount());
        // The subset button is not touched in this test, so the whole list, size 0, is expected,
        // shuffled with seed 5.
        const QVector<QPoint> expected = ChooseRecountPositions(FirstCountPositions(), 0, true, 5);
        // Resumed: the third position of the shuffled list is next.
        typedNow = 1;
        rig->ClearSent();
        commands.Resume();
        // The resume goes to expected[2], and the one key typed there logs it and moves on to
        // expected[3]. That move is the last two of the twelve commands.
        QCOMPARE(rig->Sent(12).mid(10), MovesTo({expected[3]}));
        const QByteArray itemised = ReadFileBytes(Docs("second.lg1"));
        QVERIFY(itemised.endsWith(Record('Q', expected[0]) + Record('Q', expected[1]) +
                                  Record('Q', expected[2])));
        TCountIdentity identity;
        QCOMPARE(ReadCountIdentity(Docs("second.lg1"), identity, nullptr), TIdentityRead::irRead);
        QCOMPARE(identity.recount.positions, expected);
        // Nobody answers the identity question in this test, so the operator stays empty. The side
        // file is there all the same, because the resume needs the list of positions in it.
        QVERIFY(identity.operatorName.isEmpty());
    }

    void recountRefusesExistingFiles()
    {
        MakeFirstCount();
        MakePair("taken");
        UsePair("first");
        TApplicationForms forms;
        TdlgRecountOptions options;
        TfrmPointCounting counting;
        forms.dlgRecountOptions = &options;
        forms.frmPointCounting = &counting;
        TLoggingCommands commands(forms, rig->stage.get(), slide, klState.get(), globalShared);
        rig->dialogs.openFileNames = {Docs("first.lg1")};
        rig->dialogs.saveFileNames = {Docs("taken.lg1")};
        // Every modal window is accepted, so the name of the existing file is the one thing that
        // can stop the recount.
        rig->dialogs.onExecModal = [](QDialog *) { return int(mrOk); };
        QVERIFY(!commands.Recount());
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"File " + Docs("taken.lg1") +
                             " already exists: a recount goes into new files. Choose another "
                             "name."});
        QCOMPARE(ReadFileBytes(Docs("taken.lg1")), header1);
        // The refusal also leaves the state on the count that was open before, and not on the
        // files that were refused.
        QCOMPARE(klState->lgFileName1, Docs("first.lg1"));
    }

    // A new count asks who and what through the question the user may pass over: answered, the
    // side file is written beside the pair; passed over (the recorder's default), none is.
    void newCountIsDescribedWhenAnswered_data()
    {
        // The two flags decide the outcome together. A side file is expected if the question was
        // answered or the count is made on the virtual section; only the two rows where neither
        // holds expect none.
        QTest::addColumn<bool>("answered");
        // "camera": a camera chosen; "virtual": the virtual section chosen; "default": nothing
        // chosen (the live view shows the virtual section, but nothing says the slide is it);
        // "named": the virtual section named by KORVEL_CAMERA over a stored camera.
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("onVirtualSection");
        QTest::newRow("answered, a camera") << true << "camera" << false;
        QTest::newRow("passed over, a camera") << false << "camera" << false;
        QTest::newRow("answered, virtual section") << true << "virtual" << true;
        // The side file is still written: it keeps the section the count is made on.
        QTest::newRow("passed over, virtual section") << false << "virtual" << true;
        QTest::newRow("answered, nothing chosen") << true << "default" << false;
        QTest::newRow("passed over, nothing chosen") << false << "default" << false;
        QTest::newRow("passed over, virtual section named") << false << "named" << true;
    }
    void newCountIsDescribedWhenAnswered()
    {
        QFETCH(bool, answered);
        QFETCH(QString, choice);
        QFETCH(bool, onVirtualSection);
        TCameraSettings camera;
        camera.device = choice == "virtual" ? CameraSettings::virtualSectionDevice
                                            : QStringLiteral("USB camera");
        // The recipe and the seed are stored with a real camera as well. The camera rows thus show
        // that the chosen device, and not a leftover recipe, makes a count one on the virtual
        // section.
        camera.recipe = QStringLiteral("Sandstone");
        camera.seed = 77;
        if (choice != "default")
            QVERIFY(CameraSettings::Store(camera));
        // The stored device is the USB camera in this row, so a section in the side file proves
        // that the environment variable wins over the stored choice.
        if (choice == "named")
            qputenv("KORVEL_CAMERA", CameraSettings::virtualSectionDevice.toUtf8());
        // A failed check returns from the test at once. The guard removes the variable on that way
        // out too, as it would otherwise change the camera for the rows that follow.
        const auto unnamed = qScopeGuard([] { qunsetenv("KORVEL_CAMERA"); });
        // The two scales differ, so that a mix-up of x and y would show in the section.
        rig->stage->xIncrementInMicrons = 2.5;
        rig->stage->yIncrementInMicrons = 0.5;
        MakePair("new");
        UsePair("new");
        TApplicationForms forms;
        TdlgCountIdentity identityDialog;
        TfrmPointCounting counting;
        forms.dlgCountIdentity = &identityDialog;
        forms.frmPointCounting = &counting;
        TLoggingCommands commands(forms, rig->stage.get(), slide, klState.get(), globalShared);
        if (answered)
            rig->dialogs.onOptionalModal = [&](QDialog *) {
                identityDialog.findChild<QLineEdit *>("edtSample")->setText("GR-9");
                return int(mrOk);
            };
        rig->dialogs.onExecModal = [&](QDialog *) {
            counting.Run().KeyPress('q');
            return int(mrCancel);
        };
        commands.Log();
        QCOMPARE(rig->dialogs.modalWindows, QList<QDialog *>{&counting});
        QCOMPARE(rig->dialogs.optionalWindows, QList<QDialog *>{&identityDialog});
        // Two header lines and one record: the single key was logged once.
        QCOMPARE(ReadFileBytes(Docs("new.lg1")).count('\n'), 3);
        TCountIdentity identity;
        QCOMPARE(ReadCountIdentity(Docs("new.lg1"), identity, nullptr),
                 answered || onVirtualSection ? TIdentityRead::irRead : TIdentityRead::irAbsent);
        if (onVirtualSection) {
            TSectionRecipe recipe;
            QString error;
            QByteArray json;
            // Loads the same recipe by name to get its JSON. The text is brought into compact form
            // before it is compared, as that is how the identity keeps it.
            QVERIFY(SectionRecipe::Load("Sandstone", recipe, error, &json));
            QCOMPARE(identity.section.recipeSource, QStringLiteral("Sandstone"));
            QCOMPARE(identity.section.recipeJson,
                     QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact));
            QCOMPARE(identity.section.seed, quint64(77));
            QCOMPARE(identity.section.xMicronsPerUnit, 2.5);
            QCOMPARE(identity.section.yMicronsPerUnit, 0.5);
            // When the question was passed over, the side file holds the section but no sample, so
            // a file that is there does not mean that somebody described the count.
            QCOMPARE(identity.sample, answered ? QStringLiteral("GR-9") : QString());
        } else if (answered) {
            QVERIFY(identity.section.IsEmpty());
        }
        if (answered) {
            QCOMPARE(identity.sample, QStringLiteral("GR-9"));
            // The area and the target are not asked for in the dialog; they have to come from the
            // slide itself.
            QCOMPARE(identity.areaLeft, slide->areaOfInterest.Left);
            QCOMPARE(identity.target, slide->nTarget);
            QVERIFY(identity.recount.IsEmpty());
            QVERIFY(!identity.ended.isEmpty());
        }
    }

    // The dialog offers the values given last.
    void identityDialogIsPrefilledWithTheLastValues()
    {
        TdlgCountIdentity dialog;
        dialog.SetUp(Docs("a.lg1"));
        QCOMPARE(dialog.findChild<QLineEdit *>("edtOperator")->text(), QString());
        // The spaces around the name are there to be removed: TakeAnswers has to give "Ana Ruiz".
        dialog.findChild<QLineEdit *>("edtOperator")->setText("  Ana Ruiz ");
        dialog.findChild<QLineEdit *>("edtSample")->setText("GR-7");
        dialog.findChild<QLineEdit *>("edtSlide")->setText("GR-7a");
        TCountIdentity identity;
        dialog.TakeAnswers(identity);
        QCOMPARE(identity.operatorName, QStringLiteral("Ana Ruiz"));
        // A second dialog object with fields of its own, so what it shows can only come from
        // values kept outside the first one. It is set up for another file to show that they carry
        // over from count to count.
        TdlgCountIdentity next;
        next.SetUp(Docs("b.lg1"));
        // The title has the file's name without its folder.
        QCOMPARE(next.windowTitle(), QStringLiteral("KorvelLite: Who and what is counted in b.lg1"));
        QCOMPARE(next.findChild<QLineEdit *>("edtOperator")->text(), QStringLiteral("Ana Ruiz"));
        QCOMPARE(next.findChild<QLineEdit *>("edtSample")->text(), QStringLiteral("GR-7"));
        QCOMPARE(next.findChild<QLineEdit *>("edtSlide")->text(), QStringLiteral("GR-7a"));
    }
};

// The test class is declared in this source file and not in a header, so the moc output has to be
// included after it for its slots to be found and linked.
QTEST_MAIN(TestCountIdentity)
#include "tst_CountIdentity.moc"
