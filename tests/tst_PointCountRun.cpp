// The point-counting run as a model, without its window, on the simulated stage: what it
// announces for every point logged, undone or changed, the comments it asks for, the end it asks
// for at the target, and the bytes of its files and on the serial line.

#include "CountStatisticsWindow.h"
#include "CumulativeTable.h"
#include "GlobalValues.h"
#include "ItemisedLog.h"
#include "KorvelLiteState.h"
#include "PointCountRun.h"
#include "SlideOnStage.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <memory>

namespace {

const QByteArray header1 = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
const QByteArray header2 = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";

// One announcement as a spy keeps it.
QVariantList Point(qint32 number, QChar key, qint32 x, qint32 y)
{
    return {number, QVariant::fromValue(key), x, y};
}

} // namespace

class TestPointCountRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSlideOnStage> rig;
    std::unique_ptr<CKLState> klState;
    std::unique_ptr<TPointCountRun> run;
    TMicroscopeSlide *slide = nullptr;
    // What the comment dialog is asked and answers.
    QList<QPair<qint32, QString>> asked;
    QString answer;
    bool answerOk = true;

    void StartNewRun()
    {
        GiveSlideALoggableArea(*slide);
        klState->lgFileName1 = rig->home.DocumentsPath() + "/count.lg1";
        klState->lgFileName2 = rig->home.DocumentsPath() + "/count.lg2";
        QVERIFY(WriteFileBytes(klState->lgFileName1, header1));
        QVERIFY(WriteFileBytes(klState->lgFileName2, header2));
        const auto askComment = [this](qint32 iPoint, const QString &existing, QString &text) {
            asked << qMakePair(iPoint, existing);
            text = answer;
            return answerOk;
        };
        QVERIFY(run->SetUp(logModeNew, globalShared, klState.get(), slide, askComment));
        rig->ClearSent();
        rig->dialogs.Clear();
    }
    void Type(const QString &keys)
    {
        for (const QChar c : keys)
            run->KeyPress(c);
    }
    QByteArray Itemised() const { return ReadFileBytes(klState->lgFileName1); }
    // The pattern's point k.
    qint32 X(int k) const { return slide->stepsX.GetInteger(k); }
    qint32 Y(int k) const { return slide->stepsY.GetInteger(k); }

private slots:
    void init()
    {
        rig = std::make_unique<TSlideOnStage>();
        slide = &rig->MakeSlide();
        klState = std::make_unique<CKLState>();
        klState->delimiterAscii = 44;
        run = std::make_unique<TPointCountRun>();
        asked.clear();
        answer.clear();
        answerOk = true;
    }
    void cleanup()
    {
        run.reset();
        klState.reset();
        rig.reset();
    }

    // Each point is announced once it is on the disk, with its number, its key and the
    // position its record holds; the stage has been sent on to the next point.
    void eachPointLoggedIsAnnounced()
    {
        StartNewRun();
        QSignalSpy logged(run.get(), &TPointCountRun::pointLogged);
        Type("aqa");
        QCOMPARE(logged.size(), 3);
        QCOMPARE(logged.at(0), Point(1, 'A', X(0), Y(0)));
        QCOMPARE(logged.at(1), Point(2, 'Q', X(1), Y(1)));
        QCOMPARE(logged.at(2), Point(3, 'A', X(2), Y(2)));
        QCOMPARE(Itemised(), header1 + "65,A," + QByteArray::number(X(0)) + "," +
                                 QByteArray::number(Y(0)) + "\r\n81,Q," +
                                 QByteArray::number(X(1)) + "," + QByteArray::number(Y(1)) +
                                 "\r\n65,A," + QByteArray::number(X(2)) + "," +
                                 QByteArray::number(Y(2)) + "\r\n");
        QCOMPARE(rig->Sent(6).mid(4), AxisCommands(X(3), Y(3)));
        QCOMPARE(run->nLogged, 3);
        QVERIFY(run->FilesAreUpToDate());
    }

    // The statistics window that follows the run has its records too: the estimate by rows
    // counts the rows the logged points lie in, and the convergence plot one step a point.
    void theStatisticsFollowingTheRunEstimateByRows()
    {
        StartNewRun();
        QWidget runWindow;
        TfrmCountStatistics statistics(&runWindow);
        QVERIFY(statistics.Follow(*run));
        const int points = 40;
        QSet<qint32> rows;
        for (int k = 0; k < points; ++k)
            rows.insert(Y(k));
        QVERIFY2(rows.size() >= 2, "the pattern's first points lie in one row");
        QString keys;
        for (int k = 0; k < points; ++k)
            keys += k % 3 ? QChar('a') : QChar('q');
        Type(keys);
        statistics.Refresh();
        QCOMPARE(statistics.RowEstimates().rows, int(rows.size()));
        QVERIFY(statistics.RowEstimates().IsEstimate());
    }

    // Back and Delete announce the point they take away; the stage goes back only for Back.
    void pointsTakenAwayAreAnnounced_data()
    {
        QTest::addColumn<bool>("back");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("key");
        QTest::newRow("back") << true << 3 << "F";
        QTest::newRow("delete the second") << false << 2 << "Q";
    }
    void pointsTakenAwayAreAnnounced()
    {
        QFETCH(bool, back);
        QFETCH(int, number);
        QFETCH(QString, key);
        StartNewRun();
        Type("aqf");
        rig->ClearSent();
        QSignalSpy undone(run.get(), &TPointCountRun::pointUndone);
        QSignalSpy logged(run.get(), &TPointCountRun::pointLogged);
        if (back)
            run->Back();
        else
            run->DeleteRecord(klState->nHeaderLines + number - 1);
        QCOMPARE(undone.size(), 1);
        QCOMPARE(undone.at(0), Point(number, key.at(0), X(number - 1), Y(number - 1)));
        QVERIFY(logged.isEmpty());
        QCOMPARE(run->ItemisedList().RecordCount(), 2);
        QVERIFY(!Itemised().contains("," + key.toLatin1() + ","));
        if (back)
            QCOMPARE(rig->Sent(2), AxisCommands(X(2), Y(2)));
        QCOMPARE(run->nLogged, 2);
    }

    // A comment is asked for with the point's place among the records (from 0) and the comment
    // it has; a cancelled dialog changes nothing and announces nothing.
    void annotationAsksForTheCommentAndAnnouncesTheChange_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("given") << true;
        QTest::newRow("cancelled") << false;
    }
    void annotationAsksForTheCommentAndAnnouncesTheChange()
    {
        QFETCH(bool, ok);
        StartNewRun();
        answer = "first";
        run->AnnotateNext();
        Type("aq");
        QCOMPARE(asked, (QList<QPair<qint32, QString>>{{0, QString()}}));
        QVERIFY(Itemised().contains(",'first'\r\n81,Q,"));
        const QByteArray before = Itemised();
        QSignalSpy changed(run.get(), &TPointCountRun::pointChanged);
        answer = "it's quartz";
        answerOk = ok;
        QVERIFY(run->AnnotateRecord(klState->nHeaderLines));
        QCOMPARE(asked.value(1), qMakePair(qint32(0), QString("first")));
        if (!ok) {
            QVERIFY(changed.isEmpty());
            QCOMPARE(Itemised(), before);
            return;
        }
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0), Point(1, 'A', X(0), Y(0)));
        QCOMPARE(Itemised(), header1 + "65,A," + QByteArray::number(X(0)) + "," +
                                 QByteArray::number(Y(0)) + ",'it''s quartz'\r\n81,Q," +
                                 QByteArray::number(X(1)) + "," + QByteArray::number(Y(1)) +
                                 "\r\n");
        QVERIFY(!run->AnnotateRecord(klState->nHeaderLines + 2));
    }

    // A pattern that is missing does not keep the point from being logged; the run says why
    // the stage did not move on.
    void aKeyWithoutAPatternIsLoggedAndTheWarningShown()
    {
        StartNewRun();
        slide->stepsX.FreeItems();
        slide->stepsY.FreeItems();
        QSignalSpy logged(run.get(), &TPointCountRun::pointLogged);
        Type("a");
        QCOMPARE(logged.size(), 1);
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList({"TfrmPointCounting.IncrementLogging:**** WARNING "
                              "KorLibShared.NextStep: slide.stepsX.Count = 0\r\n(Probable cause: "
                              "AoI has not been set)"}));
        QCOMPARE(Itemised(), header1 + "65,A,1000,1000\r\n");
        QVERIFY(run->FilesAreUpToDate());
    }

    // At the target the run asks whether to stop, and asks for its end only on Yes.
    void theTargetAsksWhetherToStop_data()
    {
        QTest::addColumn<int>("reply");
        QTest::newRow("yes") << int(mrYes);
        QTest::newRow("no") << int(mrNo);
    }
    void theTargetAsksWhetherToStop()
    {
        QFETCH(int, reply);
        StartNewRun();
        // The pattern laid down for 100 points, the target lowered once the count has begun.
        slide->nTarget = 2;
        QSignalSpy stop(run.get(), &TPointCountRun::stopRequested);
        rig->dialogs.answers << reply;
        Type("a");
        QVERIFY2(rig->dialogs.Texts().isEmpty(), qPrintable(rig->dialogs.Texts().join('|')));
        Type("q");
        QCOMPARE(rig->dialogs.Texts(), QStringList({"Target reached; stop now?"}));
        QCOMPARE(stop.size(), reply == mrYes ? 1 : 0);
        QCOMPARE(run->ItemisedList().RecordCount(), 2);
    }
};

QTEST_MAIN(TestPointCountRun)
#include "tst_PointCountRun.moc"
