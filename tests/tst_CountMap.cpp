// The count map: where its points land for a known slide and travel, the state of every point
// after keys, skips, Back, Delete and a resume, the names and references under the mouse, the
// reclassification of a point in both files and its undo, the visit's bytes on the serial line,
// the map beside the run without its keyboard, and the export as PNG and SVG.

#include "CountMap.h"
#include "CountMapWindow.h"
#include "CumulativeTable.h"
#include "EnglandFinderGrid.h"
#include "GlobalValues.h"
#include "ItemisedLog.h"
#include "KorvelLiteState.h"
#include "PointCountRun.h"
#include "PointCounting.h"
#include "PointReclassification.h"
#include "ReclassifyPointDialog.h"
#include "SlideOnStage.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

const QByteArray header1 = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
const QByteArray header2 = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";

// The day the reclassifications of these tests are made on, and its text in their records.
const QDate reclassificationDay(2026, 3, 14);
QByteArray OnTheDay()
{
    return " on " + ReclassificationDayText(reclassificationDay).toLatin1();
}

// The key and count fields of every record of a cumulative file ("A,2").
QStringList KeysAndCounts(const QByteArray &file)
{
    QStringList result;
    const QList<QByteArray> lines = file.split('\n');
    for (int i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].trimmed().split(',');
        if (fields.size() >= 2)
            result << QString::fromLatin1(fields[0] + ',' + fields[1]);
    }
    return result;
}

QString States(const TCountMapContent &content, int count)
{
    QString text;
    for (int i = 0; i < count && i < content.points.size(); ++i) {
        const TMapPoint &p = content.points[i];
        switch (p.state) {
        case TMapPointState::toVisit:
            text += '.';
            break;
        case TMapPointState::visited:
            text += p.key;
            break;
        case TMapPointState::skipped:
            text += '_';
            break;
        case TMapPointState::current:
            text += '@';
            break;
        }
    }
    return text;
}

} // namespace

class TestCountMap : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSlideOnStage> rig;
    std::unique_ptr<CKLState> klState;
    TMicroscopeSlide *slide = nullptr;

    void UseNewFiles()
    {
        GiveSlideALoggableArea(*slide);
        klState->lgFileName1 = rig->home.DocumentsPath() + "/count.lg1";
        klState->lgFileName2 = rig->home.DocumentsPath() + "/count.lg2";
        QVERIFY(WriteFileBytes(klState->lgFileName1, header1));
        QVERIFY(WriteFileBytes(klState->lgFileName2, header2));
    }
    qint32 X(int k) const { return slide->stepsX.GetInteger(k); }
    qint32 Y(int k) const { return slide->stepsY.GetInteger(k); }
    QByteArray Record(const char *codeAndKey, int k, const QByteArray &comment = {}) const
    {
        return QByteArray(codeAndKey) + "," + QByteArray::number(X(k)) + "," +
               QByteArray::number(Y(k)) + (comment.isEmpty() ? "" : "," + comment) + "\r\n";
    }
    QByteArray Itemised() const { return ReadFileBytes(klState->lgFileName1); }
    QByteArray Cumulative() const { return ReadFileBytes(klState->lgFileName2); }

private slots:
    void init()
    {
        rig = std::make_unique<TSlideOnStage>();
        slide = &rig->MakeSlide();
        klState = std::make_unique<CKLState>();
        klState->delimiterAscii = 44;
    }
    void cleanup()
    {
        klState.reset();
        rig.reset();
    }

    // -----------------------------------------------------------------------------------------
    // The drawing's arithmetic

    // A drawing 600 x 300 leaves 400 x 300 beside the legend; the panel takes the travel's
    // proportions in microns (2 : 1 for 40000 x 20000 units of equal length, 4 : 1 when a unit
    // of x is twice as long) inside 8-pixel margins, and a stage position lands at its share of
    // the travel, y upwards.
    void pointsLandAtTheirShareOfTheTravel_data()
    {
        QTest::addColumn<double>("micronsX");
        QTest::addColumn<double>("micronsY");
        QTest::addColumn<QRect>("panel");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QPoint>("pixel");
        const QRect even(8, 54, 384, 192);
        const QRect longX(8, 102, 384, 96);
        QTest::newRow("equal units, inside") << 0.5 << 0.5 << even << QPoint(10000, 5000)
                                             << QPoint(104, 198);
        QTest::newRow("equal units, top left corner") << 0.5 << 0.5 << even << QPoint(0, 20000)
                                                      << QPoint(8, 54);
        QTest::newRow("equal units, bottom right corner")
            << 0.5 << 0.5 << even << QPoint(40000, 0) << QPoint(392, 246);
        QTest::newRow("units not given") << 0.0 << 0.0 << even << QPoint(10000, 5000)
                                         << QPoint(104, 198);
        QTest::newRow("x units twice as long") << 1.0 << 0.5 << longX << QPoint(10000, 5000)
                                               << QPoint(104, 174);
    }
    void pointsLandAtTheirShareOfTheTravel()
    {
        QFETCH(double, micronsX);
        QFETCH(double, micronsY);
        QFETCH(QRect, panel);
        QFETCH(QPoint, position);
        QFETCH(QPoint, pixel);
        TCountMapContent content;
        content.travel = {0, 40000, 0, 20000};
        content.micronsPerUnitX = micronsX;
        content.micronsPerUnitY = micronsY;
        TMapPoint point;
        point.x = position.x();
        point.y = position.y();
        content.points << point;
        const TCountMapLayout layout(QSize(600, 300), content);
        QCOMPARE(layout.Panel(), panel);
        QCOMPARE(layout.PixelOf(position.x(), position.y()), pixel);
        // The mouse finds the point within 6 pixels of its centre, and not beyond.
        QCOMPARE(layout.PointAt(pixel + QPoint(3, -3)), 0);
        QCOMPARE(layout.PointAt(pixel + QPoint(7, 0)), -1);
    }

    // -----------------------------------------------------------------------------------------
    // The states of the points

    // Keys, a skip, Back and Delete move the points between to visit, visited (with their
    // key), skipped and current; a resumed count shows the same, the current point after the
    // last one logged.
    void everyPointShowsWhatTheCountMadeOfIt()
    {
        UseNewFiles();
        {
            TPointCountRun run;
            QVERIFY(run.SetUp(logModeNew, globalShared, klState.get(), slide));
            const TCategoryNames names;
            QCOMPARE(States(TCountMapContent::Of(run, names), 4), QString("@..."));
            for (const QChar key : QString("aq f"))
                run.KeyPress(key);
            QCOMPARE(States(TCountMapContent::Of(run, names), 6), QString("AQ_F@."));
            run.Back();
            QCOMPARE(States(TCountMapContent::Of(run, names), 6), QString("AQ_@.."));
            run.KeyPress('b');
            run.DeleteRecord(klState->nHeaderLines + 1);
            const TCountMapContent content = TCountMapContent::Of(run, names);
            QCOMPARE(States(content, 6), QString("A._B@."));
            QCOMPARE(content.skipped, 1);
            QCOMPARE(content.toVisit, content.patternPoints - 4);
            QCOMPARE(content.legend.size(), 2);
            QCOMPARE(content.legend[0].key, QChar('A'));
            QCOMPARE(content.legend[1].key, QChar('B'));
            QCOMPARE(content.legend[1].count, 1);
            QCOMPARE(content.stageX, X(4));
            QCOMPARE(content.stageY, Y(4));
            run.Finish();
        }
        TPointCountRun resumed;
        QVERIFY(resumed.SetUp(logModeResume, globalShared, klState.get(), slide));
        QCOMPARE(States(TCountMapContent::Of(resumed, TCategoryNames()), 6), QString("A._B@."));
    }

    // The mouse over a point names its number, its key with the key mapping's name, its
    // record and its England Finder reference.
    void theMouseNamesThePoint_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<bool>("calibrated");
        QTest::addColumn<QString>("text");
        QTest::newRow("visited, named") << 0 << false
                                        << "Point 1 of %1: A (augite), record 1; England Finder not calibrated";
        QTest::newRow("visited, unnamed") << 1 << false
                                          << "Point 2 of %1: Z, record 2; England Finder not calibrated";
        QTest::newRow("skipped") << 2 << false
                                 << "Point 3 of %1: skipped, record 3; England Finder not calibrated";
        QTest::newRow("current") << 3 << false
                                 << "Point 4 of %1: the current point; England Finder not calibrated";
        QTest::newRow("to visit, calibrated") << 4 << true << "Point 5 of %1: to visit; England Finder ";
    }
    void theMouseNamesThePoint()
    {
        QFETCH(int, point);
        QFETCH(bool, calibrated);
        QFETCH(QString, text);
        UseNewFiles();
        QVERIFY(WriteFileBytes(rig->home.DocumentsPath() + "/count.kmp",
                               "A=augite\r\nQ=quartz\r\n"));
        TEnglandFinderCalibration finder;
        if (calibrated) {
            // 400 units a column and 1000 a row: the grid from (0, 0) to (30000, 25000).
            finder.cornerX = 30000;
            finder.cornerY = 25000;
            finder.tenColumns = 4000;
            finder.tenRows = 10000;
            finder.StoreIn(*rig->stage);
        }
        TfrmPointCounting window;
        QVERIFY(window.SetUp(logModeNew, globalShared, klState.get(), slide));
        for (const QChar key : QString("az "))
            window.FormKeyPress(key);
        window.show();
        window.btnMapClick();
        TfrmCountMap &map = window.Map();
        QVERIFY(QTest::qWaitForWindowExposed(&map));
        map.Refresh();
        const TCountMapContent &content = map.Content();
        text = text.arg(content.patternPoints);
        if (calibrated)
            text += finder.Reference(X(point), Y(point));
        const QPoint at = TCountMapLayout(map.Drawing()->size(), content).PixelOf(X(point), Y(point));
        QCOMPARE(map.TextAt(at), text);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), map.Drawing()->mapToGlobal(QPointF(at)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(map.Drawing(), &move);
        QTRY_COMPARE(map.lblPoint->text(), text);
        QCOMPARE(map.TextAt(QPoint(1, 1)), QString());
        window.close();
    }

    // -----------------------------------------------------------------------------------------
    // Reclassification

    // The record's key code and key change and it keeps the change as its comment, after the
    // comment it had; the cumulative file counts the new key; the undo gives both files back
    // their bytes. Keys no point can have are refused with a message and change nothing.
    void aPointIsReclassifiedAndUndone_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QByteArray>("annotation");
        QTest::newRow("no comment") << QString()
                                    << "'reclassified from Q to F" + OnTheDay() + "'";
        QTest::newRow("after a comment")
            << "it's strained" << "'it''s strained; reclassified from Q to F" + OnTheDay() + "'";
    }
    void aPointIsReclassifiedAndUndone()
    {
        QFETCH(QString, comment);
        QFETCH(QByteArray, annotation);
        UseNewFiles();
        TPointCountRun run;
        run.SetToday([] { return reclassificationDay; });
        QVERIFY(run.SetUp(logModeNew, globalShared, klState.get(), slide,
                          [&](qint32, const QString &, QString &text) {
                              text = comment;
                              return true;
                          }));
        run.KeyPress('a');
        if (!comment.isEmpty())
            run.AnnotateNext();
        run.KeyPress('q');
        run.KeyPress('a');
        const QByteArray itemisedBefore = Itemised();
        const QByteArray cumulativeBefore = Cumulative();
        QCOMPARE(KeysAndCounts(cumulativeBefore), QStringList({"A,2", "Q,1"}));
        QSignalSpy changed(&run, &TPointCountRun::pointChanged);
        QSignalSpy undoable(&run, &TPointCountRun::reclassificationUndoableChanged);

        QVERIFY(run.Reclassify(klState->nHeaderLines + 1, 'f'));
        QCOMPARE(Itemised(), header1 + Record("65,A", 0) + Record("70,F", 1, annotation) +
                                 Record("65,A", 2));
        QCOMPARE(KeysAndCounts(Cumulative()), QStringList({"A,2", "Q,0", "F,1"}));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0), (QVariantList{2, QVariant::fromValue(QChar('F')), X(1), Y(1)}));
        QVERIFY(run.CanUndoReclassification());
        QCOMPARE(undoable.size(), 1);
        QCOMPARE(run.CumulativeTable().Cell(2, 0), QString("F"));

        QVERIFY(run.UndoReclassification());
        QCOMPARE(Itemised(), itemisedBefore);
        QCOMPARE(Cumulative(), cumulativeBefore);
        QVERIFY(!run.CanUndoReclassification());
        QCOMPARE(run.CumulativeTable().RowCount(), 2);
        QCOMPARE(changed.size(), 2);
        QVERIFY(!run.UndoReclassification());
    }

    void refusedKeysChangeNothing_data()
    {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("the skip key") << QChar(' ') << "\" \" is not a key a counted point can have.";
        QTest::newRow("the delimiter") << QChar(',') << "\",\" is not a key a counted point can have.";
        QTest::newRow("the same key") << QChar('q') << QString();
    }
    void refusedKeysChangeNothing()
    {
        QFETCH(QChar, key);
        QFETCH(QString, message);
        UseNewFiles();
        TPointCountRun run;
        QVERIFY(run.SetUp(logModeNew, globalShared, klState.get(), slide));
        run.KeyPress('q');
        const QByteArray itemisedBefore = Itemised();
        const QByteArray cumulativeBefore = Cumulative();
        rig->dialogs.Clear();
        QVERIFY(!run.Reclassify(klState->nHeaderLines, key));
        QCOMPARE(rig->dialogs.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(Itemised(), itemisedBefore);
        QCOMPARE(Cumulative(), cumulativeBefore);
        QVERIFY(!run.CanUndoReclassification());
    }

    // Once the count changes otherwise, the reclassification's bytes are no longer the count's:
    // it can no longer be undone, and the map's button says so.
    void aLaterChangeEndsTheUndo_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a key") << "key";
        QTest::newRow("Back") << "back";
        QTest::newRow("a sort") << "sort";
    }
    void aLaterChangeEndsTheUndo()
    {
        QFETCH(QString, change);
        UseNewFiles();
        TfrmPointCounting window;
        QVERIFY(window.SetUp(logModeNew, globalShared, klState.get(), slide));
        window.FormKeyPress('a');
        window.FormKeyPress('q');
        TPointCountRun &run = window.Run();
        auto *undo = window.Map().findChild<QPushButton *>("btnUndo");
        QVERIFY(!undo->isEnabled());
        QVERIFY(run.Reclassify(klState->nHeaderLines, 'q'));
        QVERIFY(undo->isEnabled());
        if (change == "key")
            window.FormKeyPress('a');
        else if (change == "back")
            window.btnBackClick();
        else
            run.SortByColumn(0);
        QVERIFY(!run.CanUndoReclassification());
        QVERIFY(!undo->isEnabled());
    }

    // -----------------------------------------------------------------------------------------
    // The window beside the run

    // The map opens from the run (its button and F3, which logs nothing) without taking the
    // keyboard; a key pressed while it is active is the run's, and the map follows.
    void theMapStaysBesideTheRunWithoutItsKeyboard()
    {
        UseNewFiles();
        TfrmPointCounting window;
        QVERIFY(window.SetUp(logModeNew, globalShared, klState.get(), slide));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TfrmCountMap &map = window.Map();
        QVERIFY(map.testAttribute(Qt::WA_ShowWithoutActivating));
        for (QPushButton *button : map.findChildren<QPushButton *>())
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QCOMPARE(map.Drawing()->focusPolicy(), Qt::NoFocus);

        QTest::keyClick(&window, Qt::Key_F3);
        QVERIFY(map.isVisible());
        QCOMPARE(window.ItemisedList().RecordCount(), 0);
        QVERIFY(window.findChild<QPushButton *>("btnMap") != nullptr);

        QTest::keyClick(&map, 'a');
        QCOMPARE(window.ItemisedList().RecordCount(), 1);
        QTRY_COMPARE(States(map.Content(), 3), QString("A@."));
        window.btnBackClick();
        QTRY_COMPARE(States(map.Content(), 3), QString("@.."));

        window.btnMapClick();
        QVERIFY(!map.isVisible());
        window.btnMapClick();
        QVERIFY(map.isVisible());
        window.close();
        // The map is the closed count's: it goes with it.
        QVERIFY(!map.isVisible());
    }

    // A point logged is followed without reading the records again: after every key, skip and
    // Back the open map shows what a map drawn from the run anew shows.
    void theOpenMapFollowsEachKeyAsIfDrawnAnew()
    {
        UseNewFiles();
        TfrmPointCounting window;
        QVERIFY(window.SetUp(logModeNew, globalShared, klState.get(), slide));
        window.show();
        window.btnMapClick();
        TfrmCountMap &map = window.Map();
        QVERIFY(QTest::qWaitForWindowExposed(&map));
        const TCategoryNames names;
        const QString keys = "aq bb<f <<qa a";
        for (const QChar key : keys) {
            if (key == '<')
                window.btnBackClick();
            else
                QTest::keyClick(&window, key.toLatin1());
            QCoreApplication::processEvents();
            const TCountMapContent anew = TCountMapContent::Of(window.Run(), names);
            const TCountMapContent &shown = map.Content();
            QCOMPARE(States(shown, 16), States(anew, 16));
            QCOMPARE(shown.toVisit, anew.toVisit);
            QCOMPARE(shown.skipped, anew.skipped);
            QCOMPARE(shown.current, anew.current);
            QCOMPARE(shown.stageX, anew.stageX);
            QCOMPARE(shown.stageY, anew.stageY);
            QCOMPARE(shown.legend.size(), anew.legend.size());
            for (int i = 0; i < anew.legend.size(); ++i) {
                QCOMPARE(shown.legend[i].key, anew.legend[i].key);
                QCOMPARE(shown.legend[i].count, anew.legend[i].count);
            }
        }
        QCOMPARE(States(map.Content(), 10), QString("AQ_BQA_A@."));
        // The picture kept and mended point by point is the one painted whole.
        QWidget *drawing = map.Drawing();
        const QImage shown = drawing->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage whole(shown.size(), QImage::Format_RGB32);
        whole.setDevicePixelRatio(shown.devicePixelRatio());
        {
            QPainter painter(&whole);
            PaintCountMap(painter, drawing->size(), map.Content());
        }
        QVERIFY(shown == whole);
        window.close();
    }

    // The legend names each category from the key mapping beside the count and counts its
    // points on the map, in the order the categories were first logged.
    void theLegendNamesTheCategories()
    {
        UseNewFiles();
        QVERIFY(WriteFileBytes(rig->home.DocumentsPath() + "/count.kmp",
                               "# granite\r\nQ=quartz\r\nF\tK-feldspar\r\nP,plagioclase\r\n"
                               "B=biotite\r\n"));
        TfrmPointCounting window;
        QVERIFY(window.SetUp(logModeNew, globalShared, klState.get(), slide));
        window.show();
        const QString keys = "qqfpq fbqpfqq p fqbqfpqqf";
        for (const QChar key : keys)
            window.FormKeyPress(key);
        window.btnMapClick();
        TfrmCountMap &map = window.Map();
        QVERIFY(QTest::qWaitForWindowExposed(&map));
        map.resize(760, 420);
        map.Refresh();
        const TCountMapContent &content = map.Content();
        QStringList legend;
        for (const TMapLegendEntry &entry : content.legend)
            legend << QString("%1 %2 %3").arg(entry.key).arg(entry.name).arg(entry.count);
        QCOMPARE(legend, QStringList({"Q quartz 10", "F K-feldspar 6", "P plagioclase 4",
                                      "B biotite 2"}));
        QCOMPARE(content.skipped, 3);
        QCOMPARE(content.toVisit, content.patternPoints - int(keys.size()) - 1);
        SaveScreenshot(&map, QStringLiteral("frmCountMap"));
        window.close();
    }

    // A double click on a visited point takes the stage there and asks; while the question is
    // open no key is logged; the new key reclassifies the point and the stage goes back to the
    // point the count had reached.
    void aVisitedPointIsSeenAgainAndReclassified_data()
    {
        QTest::addColumn<QString>("newKey");
        QTest::addColumn<bool>("accept");
        QTest::newRow("reclassified") << "f" << true;
        QTest::newRow("closed") << "f" << false;
    }
    void aVisitedPointIsSeenAgainAndReclassified()
    {
        QFETCH(QString, newKey);
        QFETCH(bool, accept);
        UseNewFiles();
        TfrmPointCounting window;
        window.Run().SetToday([] { return reclassificationDay; });
        QVERIFY(window.SetUp(logModeNew, globalShared, klState.get(), slide));
        window.show();
        for (const QChar key : QString("aqa"))
            window.FormKeyPress(key);
        window.btnMapClick();
        TfrmCountMap &map = window.Map();
        QVERIFY(QTest::qWaitForWindowExposed(&map));
        const QByteArray before = Itemised();
        rig->ClearSent();
        QStringList sentDuringVisit;
        QString asked;
        rig->dialogs.onExecModal = [&](QDialog *dialog) {
            sentDuringVisit = rig->Sent(2);
            auto *question = qobject_cast<TdlgReclassifyPoint *>(dialog);
            asked = question->lblPoint->text();
            window.FormKeyPress('a');
            question->edtNewKey->setText(newKey);
            return accept ? int(mrOk) : int(mrCancel);
        };
        const QPoint at =
            TCountMapLayout(map.Drawing()->size(), map.Content()).PixelOf(X(1), Y(1));
        QTest::mouseDClick(map.Drawing(), Qt::LeftButton, {}, at);
        QCOMPARE(rig->dialogs.modalWindows.size(), 1);
        QCOMPARE(sentDuringVisit, AxisCommands(X(1), Y(1)));
        QVERIFY2(asked.startsWith(
                     QString("Point 2 of %1: Q, record 2").arg(map.Content().patternPoints)),
                 qPrintable(asked));
        QCOMPARE(rig->Sent(4).mid(2), AxisCommands(X(3), Y(3)));
        QCOMPARE(window.ItemisedList().RecordCount(), 3);
        QVERIFY(!window.Run().Paused());
        if (accept)
            QCOMPARE(Itemised(), header1 + Record("65,A", 0) +
                                     Record("70,F", 1, "'reclassified from Q to F" + OnTheDay() + "'") +
                                     Record("65,A", 2));
        else
            QCOMPARE(Itemised(), before);
        QCOMPARE(States(map.Content(), 4), accept ? QString("AFA@") : QString("AQA@"));

        // A point not visited is not visited again.
        const QPoint ahead =
            TCountMapLayout(map.Drawing()->size(), map.Content()).PixelOf(X(5), Y(5));
        QTest::mouseDClick(map.Drawing(), Qt::LeftButton, {}, ahead);
        QCOMPARE(rig->dialogs.modalWindows.size(), 1);
        QVERIFY(map.lblPoint->text().endsWith("(only a visited point can be seen again)"));
        rig->dialogs.onExecModal = nullptr;
        window.close();
    }

    // -----------------------------------------------------------------------------------------
    // Export

    // The map with the summary below it, in the format the name's suffix gives (PNG without
    // one); another suffix is refused with the reason.
    void theMapIsExportedWithTheSummary_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::newRow("PNG") << "map.png" << "map.png";
        QTest::newRow("SVG") << "map.svg" << "map.svg";
        QTest::newRow("no suffix") << "map" << "map.png";
        QTest::newRow("another suffix") << "map.jpg" << QString();
    }
    void theMapIsExportedWithTheSummary()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        UseNewFiles();
        TfrmPointCounting window;
        QVERIFY(window.SetUp(logModeNew, globalShared, klState.get(), slide));
        for (const QChar key : QString("aqa"))
            window.FormKeyPress(key);
        const QString folder = rig->home.DocumentsPath();
        rig->dialogs.Clear();
        rig->dialogs.saveFileNames = {folder + "/" + name};
        window.Map().btnExportClick();
        QCOMPARE(rig->dialogs.fileDialogTitles, QStringList{"Export map"});
        QCOMPARE(rig->dialogs.fileDialogFolders, QStringList{folder});
        if (written.isEmpty()) {
            QCOMPARE(rig->dialogs.Texts(),
                     QStringList{"Cannot save file \"" + folder + "/" + name +
                                 "\". The map is exported as a PNG image (.png) or an SVG "
                                 "drawing (.svg)."});
            QVERIFY(!QFile::exists(folder + "/" + name));
            return;
        }
        QVERIFY(rig->dialogs.Texts().isEmpty());
        const QByteArray bytes = ReadFileBytes(folder + "/" + written);
        if (written.endsWith(".png")) {
            QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
            QImage image;
            QVERIFY(image.loadFromData(bytes, "PNG"));
            QCOMPARE(image.width(), 960);
            // The summary's lines below the map.
            QVERIFY(image.height() > 560 + 8 * 20);
        } else {
            QVERIFY(bytes.contains("<svg"));
            QVERIFY(bytes.contains("Count map of count"));
            QVERIFY(bytes.contains("Points counted: 3"));
            QVERIFY(bytes.contains("Itemised file: " + klState->lgFileName1.toUtf8()));
        }
    }
};

QTEST_MAIN(TestCountMap)
#include "tst_CountMap.moc"
