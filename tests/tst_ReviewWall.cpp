// The review wall: the grid of a count's frames with their points, keys and names, the filter
// by category, the large view and its keys, the controls' state; the reclassification of a
// point from its frame in the itemised, cumulative and manifest files and its undo, both on a
// pair reviewed after its run and through the run in progress; and the main window's command
// for a pair with and without frames.

#include "CountUnderReview.h"
#include "CumulativeTable.h"
#include "FrameManifest.h"
#include "GlobalValues.h"
#include "ItemisedLog.h"
#include "KorvelLiteState.h"
#include "PairReclassification.h"
#include "PaintBox.h"
#include "PointCounting.h"
#include "PointCountRebuild.h"
#include "PointReclassification.h"
#include "ProgramOnStage.h"
#include "ReclassifyPointDialog.h"
#include "ReviewWall.h"
#include "SlideOnStage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

const QByteArray header1 = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
const QByteArray header2 = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";
const QDate reclassificationDay(2026, 3, 14);

QByteArray OnTheDay()
{
    return " on " + ReclassificationDayText(reclassificationDay).toLatin1();
}

// Four points A, Q, F, Q; frames of points 1, 2 and 4 (point 3 has none), and a row left over
// for a point the count no longer has.
const QByteArray records = "65,A,1000,1000\r\n"
                           "81,Q,2000,1000\r\n"
                           "70,F,3000,1000\r\n"
                           "81,Q,4000,1000,'strained'\r\n";
const QByteArray manifestBytes = "point,x_units,y_units,key,file\n"
                                 "1,1000,1000,A,1.png\n"
                                 "2,2000,1000,Q,2.png\n"
                                 "4,4000,1000,Q,4.png\n"
                                 "9,9000,1000,Q,9.png\n";

QStringList Column(const QAbstractItemModel *model, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, 0).data(role).toString();
    return texts;
}

// The key, count and share of every record of a cumulative file ("A,2,50.0").
QStringList KeysCountsShares(const QByteArray &file)
{
    QStringList result;
    const QList<QByteArray> lines = file.split('\n');
    for (int i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].trimmed().split(',');
        if (fields.size() >= 3)
            result << QString::fromLatin1(fields[0] + ',' + fields[1] + ',' + fields[2]);
    }
    return result;
}

QStringList Items(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// A frame of one colour, so that the large view's picture shows which it is.
bool WriteFrame(const QString &path, QColor colour)
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

} // namespace

class TestReviewWall : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSlideOnStage> rig;
    std::unique_ptr<CKLState> klState;
    TMicroscopeSlide *slide = nullptr;

    QString Documents(const QString &name) const { return rig->home.DocumentsPath() + "/" + name; }
    QString Frames(const QString &name = {}) const
    {
        const QString folder = FramesFolderFor(klState->lgFileName1);
        return name.isEmpty() ? folder : folder + "/" + name;
    }
    QByteArray Itemised() const { return ReadFileBytes(klState->lgFileName1); }
    QByteArray Cumulative() const { return ReadFileBytes(klState->lgFileName2); }
    QByteArray Manifest() const { return ReadFileBytes(Frames("manifest.csv")); }

    // The pair of the four points, its cumulative file as a run leaves it, the names of its
    // keys beside it, and the frames.
    void MakeReviewedPair()
    {
        klState->lgFileName1 = Documents("thin.lg1");
        klState->lgFileName2 = Documents("thin.lg2");
        QVERIFY(WriteFileBytes(klState->lgFileName1, header1 + records));
        QVERIFY(WriteFileBytes(klState->lgFileName2, header2));
        QString error;
        QVERIFY2(RebuildCumulativeFile(klState->lgFileName1, klState->lgFileName2, *klState, error),
                 qPrintable(error));
        QVERIFY(WriteFileBytes(Documents("thin.kmp"), "A=augite\nQ=quartz\nF=feldspar\n"));
        QVERIFY(QDir().mkpath(Frames()));
        QVERIFY(WriteFileBytes(Frames("manifest.csv"), manifestBytes));
        QVERIFY(WriteFrame(Frames("1.png"), Qt::red));
        QVERIFY(WriteFrame(Frames("2.png"), Qt::green));
        QVERIFY(WriteFrame(Frames("4.png"), Qt::blue));
    }

    std::unique_ptr<TPairUnderReview> OpenPair()
    {
        auto pair = std::make_unique<TPairUnderReview>(*klState, klState->lgFileName1,
                                                       klState->lgFileName2);
        pair->SetToday([] { return reclassificationDay; });
        QString error;
        if (!pair->Load(error))
            qWarning("%s", qPrintable(error));
        return pair;
    }

    // The wall's reclassification question answered with key (or closed when key is empty);
    // the question's text is kept.
    QString asked;
    void AnswerReclassification(const QString &key)
    {
        rig->dialogs.onExecModal = [this, key](QDialog *dialog) {
            auto *question = qobject_cast<TdlgReclassifyPoint *>(dialog);
            if (!question)
                return int(mrCancel);
            asked = question->lblPoint->text();
            question->edtNewKey->setText(key);
            return key.isEmpty() ? int(mrCancel) : int(mrOk);
        };
    }

private slots:
    void init()
    {
        rig = std::make_unique<TSlideOnStage>();
        slide = &rig->MakeSlide();
        klState = std::make_unique<CKLState>();
        klState->delimiterAscii = 44;
        klState->ext1 = "lg1";
        klState->ext2 = "lg2";
        klState->lgFileName3.clear();
        asked.clear();
    }
    void cleanup()
    {
        if (rig)
            rig->dialogs.onExecModal = nullptr;
        klState.reset();
        rig.reset();
    }

    // -----------------------------------------------------------------------------------------
    // The grid and the filter

    // One tile a frame of a point the count has, in point order, with the key its record holds
    // and the key's name; the filter offers each key met with its number of frames and shows
    // only its tiles.
    void theGridShowsTheFramesOfTheChosenCategory_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("count");
        QTest::newRow("all") << 0 << QStringList{"1: A augite", "2: Q quartz", "4: Q quartz"}
                             << "3 frames";
        QTest::newRow("augite") << 1 << QStringList{"1: A augite"} << "1 frame of 3";
        QTest::newRow("quartz") << 2 << QStringList{"2: Q quartz", "4: Q quartz"}
                                << "2 frames of 3";
    }
    void theGridShowsTheFramesOfTheChosenCategory()
    {
        QFETCH(int, category);
        QFETCH(QStringList, captions);
        QFETCH(QString, count);
        MakeReviewedPair();
        auto pair = OpenPair();
        TfrmReviewWall wall;
        wall.SetUp(*pair);
        QCOMPARE(wall.windowTitle(), QString("Review wall: thin"));
        QCOMPARE(Items(wall.cmbCategory),
                 QStringList({"All categories (3)", "A augite (1)", "Q quartz (2)"}));
        wall.cmbCategory->setCurrentIndex(category);
        QCOMPARE(Column(wall.lstFrames->model()), captions);
        QCOMPARE(wall.lblCount->text(), count);
        QCOMPARE(wall.CurrentPoint(), wall.Shown().first().point);
        QCOMPARE(wall.lstFrames->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
                 QString("Point %1: %2, at x %3, y 1000")
                     .arg(wall.Shown().first().point)
                     .arg(captions.first().section(": ", 1))
                     .arg(wall.Shown().first().x));
        // Every tile has its thumbnail, four by three.
        const QImage thumbnail =
            wall.lstFrames->model()->index(0, 0).data(Qt::DecorationRole).value<QImage>();
        QCOMPARE(thumbnail.size(), QSize(192, 144));
    }

    // The wall shown the first time: the grid with the first frame current, its tiles whole,
    // the large view and the reclassification ready, nothing to undo.
    void theWallOpensOnTheGrid()
    {
        MakeReviewedPair();
        auto pair = OpenPair();
        TfrmReviewWall wall;
        wall.SetUp(*pair);
        wall.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wall));
        QVERIFY(!wall.LargeViewShown());
        QCOMPARE(wall.CurrentPoint(), 1);
        QVERIFY(wall.btnLarge->isEnabled());
        QVERIFY(wall.btnReclassify->isEnabled());
        QVERIFY(!wall.btnUndo->isEnabled());
        QCOMPARE(wall.focusWidget(), wall.lstFrames);
        const QRect tile = wall.lstFrames->visualRect(wall.lstFrames->model()->index(2, 0));
        QVERIFY(wall.lstFrames->viewport()->rect().contains(tile));
    }

    // A count without frames yet: an empty grid that says so, nothing to show large or to
    // reclassify.
    void aCountWithoutFramesShowsAnEmptyGrid()
    {
        MakeReviewedPair();
        QVERIFY(WriteFileBytes(Frames("manifest.csv"), "point,x_units,y_units,key,file\n"));
        auto pair = OpenPair();
        TfrmReviewWall wall;
        wall.SetUp(*pair);
        QCOMPARE(wall.lstFrames->model()->rowCount(), 0);
        QCOMPARE(wall.lblCount->text(), QString("No frames of this count yet"));
        QCOMPARE(Items(wall.cmbCategory), QStringList({"All categories (0)"}));
        QVERIFY(!wall.btnLarge->isEnabled());
        QVERIFY(!wall.btnReclassify->isEnabled());
        QTest::keyClick(wall.lstFrames, Qt::Key_Return);
        QVERIFY(!wall.LargeViewShown());
    }

    // -----------------------------------------------------------------------------------------
    // The large view and the keys

    // Enter shows the current frame large with the cross-hairs at its centre, the arrows go from
    // frame to frame within the category, Escape goes back to the grid and then closes the wall.
    void theKeysMoveBetweenTheGridAndTheLargeView()
    {
        MakeReviewedPair();
        auto pair = OpenPair();
        TfrmReviewWall wall;
        wall.SetUp(*pair);
        wall.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wall));
        QTest::keyClick(wall.lstFrames, Qt::Key_Right);
        QCOMPARE(wall.CurrentPoint(), 2);
        QTest::keyClick(wall.lstFrames, Qt::Key_Return);
        QVERIFY(wall.LargeViewShown());
        QCOMPARE(wall.btnLarge->text(), QString("&Grid"));
        QCOMPARE(wall.lblFrame->text(),
                 QString("Point 2: Q quartz, at x 2000, y 1000 (frame 2 of 3)"));
        const QImage shown = wall.paintFrame->grab().toImage();
        const QPoint centre(shown.width() / 2, shown.height() / 2);
        QCOMPARE(QColor(shown.pixel(centre + QPoint(30, 20))), QColor(Qt::green));
        QVERIFY(QColor(shown.pixel(centre)).lightness() < 60); // the cross-hairs' dark line
        QTest::keyClick(wall.paintFrame, Qt::Key_Right);
        QCOMPARE(wall.lblFrame->text(),
                 QString("Point 4: Q quartz, at x 4000, y 1000 (frame 3 of 3)"));
        QTest::keyClick(wall.paintFrame, Qt::Key_Right);
        QCOMPARE(wall.CurrentPoint(), 4);
        QTest::keyClick(wall.paintFrame, Qt::Key_Home);
        QCOMPARE(wall.CurrentPoint(), 1);
        QTest::keyClick(wall.paintFrame, Qt::Key_Escape);
        QVERIFY(!wall.LargeViewShown());
        QVERIFY(wall.isVisible());
        QCOMPARE(wall.CurrentPoint(), 1);
        QTest::keyClick(wall.lstFrames, Qt::Key_Escape);
        QVERIFY(!wall.isVisible());
    }

    // -----------------------------------------------------------------------------------------
    // Reclassification of a pair after its run

    // The record gets the new key code and key and keeps the change after its comment, the
    // cumulative file is rebuilt, the manifest's row takes the key; the undo gives all three
    // files their bytes back.
    void aPointOfAPairIsReclassifiedAndUndone_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("cumulative");
        QTest::addColumn<QByteArray>("manifestRow");
        QTest::newRow("quartz to feldspar")
            << 2 << "f" << "70,F,2000,1000,'reclassified from Q to F" + OnTheDay() + "'\r\n"
            << QStringList{"A,1,25.0", "Q,1,25.0", "F,2,50.0"} << QByteArray("2,2000,1000,F,2.png\n");
        QTest::newRow("after its comment")
            << 4 << "a" << "65,A,4000,1000,'strained; reclassified from Q to A" + OnTheDay() + "'\r\n"
            << QStringList{"A,2,50.0", "Q,1,25.0", "F,1,25.0"} << QByteArray("4,4000,1000,A,4.png\n");
        QTest::newRow("a key never counted")
            << 1 << "z" << "90,Z,1000,1000,'reclassified from A to Z" + OnTheDay() + "'\r\n"
            << QStringList{"A,0,0.0", "Q,2,50.0", "F,1,25.0", "Z,1,25.0"}
            << QByteArray("1,1000,1000,Z,1.png\n");
    }
    void aPointOfAPairIsReclassifiedAndUndone()
    {
        QFETCH(int, point);
        QFETCH(QString, key);
        QFETCH(QByteArray, record);
        QFETCH(QStringList, cumulative);
        QFETCH(QByteArray, manifestRow);
        MakeReviewedPair();
        const QByteArray itemisedBefore = Itemised();
        const QByteArray cumulativeBefore = Cumulative();
        const QByteArray manifestBefore = Manifest();
        auto pair = OpenPair();
        QSignalSpy undoable(pair.get(), &TCountUnderReview::undoableChanged);

        QVERIFY(pair->Reclassify(point, key.at(0)));
        QList<QByteArray> lines = (header1 + records).split('\n');
        lines[1 + point] = record.chopped(1);
        QCOMPARE(Itemised(), lines.join('\n'));
        QVERIFY(Cumulative().startsWith(header2));
        QCOMPARE(KeysCountsShares(Cumulative()), cumulative);
        QList<QByteArray> rows = manifestBytes.split('\n');
        rows[point == 4 ? 3 : point] = manifestRow.chopped(1);
        QCOMPARE(Manifest(), rows.join('\n'));
        QVERIFY(pair->CanUndo());
        QCOMPARE(undoable.size(), 1);
        QVERIFY(rig->dialogs.Texts().isEmpty());

        QVERIFY(pair->Undo());
        QCOMPARE(Itemised(), itemisedBefore);
        QCOMPARE(Cumulative(), cumulativeBefore);
        QCOMPARE(Manifest(), manifestBefore);
        QVERIFY(!pair->CanUndo());
        QCOMPARE(undoable.size(), 2);
        QVERIFY(!pair->Undo());
    }

    // Keys no counted point can have are refused with the message and change no file; the key
    // the point has already changes nothing without a word.
    void refusedKeysChangeNoFile_data()
    {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("the skip key")
            << QChar(' ') << QStringList{"\" \" is not a key a counted point can have."};
        QTest::newRow("the delimiter")
            << QChar(',') << QStringList{"\",\" is not a key a counted point can have."};
        QTest::newRow("the same key") << QChar('q') << QStringList();
    }
    void refusedKeysChangeNoFile()
    {
        QFETCH(QChar, key);
        QFETCH(QStringList, messages);
        MakeReviewedPair();
        const QByteArray itemisedBefore = Itemised();
        const QByteArray cumulativeBefore = Cumulative();
        auto pair = OpenPair();
        QVERIFY(!pair->Reclassify(2, key));
        QCOMPARE(rig->dialogs.Texts(), messages);
        QCOMPARE(Itemised(), itemisedBefore);
        QCOMPARE(Cumulative(), cumulativeBefore);
        QCOMPARE(Manifest(), manifestBytes);
        QVERIFY(!pair->CanUndo());
    }

    // An itemised file changed by something else after the reclassification is not put back
    // over: the undo says why and is gone.
    void anUndoNeverWritesOverAnotherChange()
    {
        MakeReviewedPair();
        auto pair = OpenPair();
        QVERIFY(pair->Reclassify(2, 'f'));
        const QByteArray changedElsewhere = Itemised() + "65,A,5000,1000\r\n";
        QVERIFY(WriteFileBytes(klState->lgFileName1, changedElsewhere));
        QVERIFY(!pair->Undo());
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{QString("The itemised file \"%1\" has changed since the point was "
                                     "reclassified: the reclassification can no longer be undone.")
                                 .arg(klState->lgFileName1)});
        QCOMPARE(Itemised(), changedElsewhere);
        QVERIFY(!pair->CanUndo());
    }

    // From the wall: the question names the point, the new key goes into the files, the tile
    // shows it, and the undo button gives the files back.
    void theWallReclassifiesThePointShown()
    {
        MakeReviewedPair();
        const QByteArray itemisedBefore = Itemised();
        const QByteArray cumulativeBefore = Cumulative();
        auto pair = OpenPair();
        TfrmReviewWall wall;
        wall.SetUp(*pair);
        wall.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wall));
        wall.cmbCategory->setCurrentIndex(2); // quartz
        QTest::keyClick(wall.lstFrames, Qt::Key_Right);
        QCOMPARE(wall.CurrentPoint(), 4);
        AnswerReclassification("f");
        QTest::keyClick(wall.lstFrames, Qt::Key_F2);
        QCOMPARE(rig->dialogs.modalWindows.size(), 1);
        QCOMPARE(asked, QString("Point 4: Q quartz, at x 4000, y 1000.\nTo reclassify the point, "
                                "type its new key."));
        QVERIFY(Itemised().endsWith("70,F,4000,1000,'strained; reclassified from Q to F" +
                                    OnTheDay() + "'\r\n"));
        QCOMPARE(KeysCountsShares(Cumulative()), QStringList({"A,1,25.0", "Q,1,25.0", "F,2,50.0"}));
        // The quartz it no longer is leaves one tile; all categories show the new name.
        QCOMPARE(Items(wall.cmbCategory),
                 QStringList({"All categories (3)", "A augite (1)", "F feldspar (1)",
                              "Q quartz (1)"}));
        QCOMPARE(wall.cmbCategory->currentText(), QString("Q quartz (1)"));
        QCOMPARE(Column(wall.lstFrames->model()), QStringList{"2: Q quartz"});
        QVERIFY(wall.btnUndo->isEnabled());

        wall.btnUndo->click();
        QCOMPARE(Itemised(), itemisedBefore);
        QCOMPARE(Cumulative(), cumulativeBefore);
        QCOMPARE(Manifest(), manifestBytes);
        QVERIFY(!wall.btnUndo->isEnabled());
        QCOMPARE(Column(wall.lstFrames->model()), QStringList({"2: Q quartz", "4: Q quartz"}));

        // The question closed changes nothing.
        AnswerReclassification(QString());
        wall.btnReclassify->click();
        QCOMPARE(Itemised(), itemisedBefore);
        QVERIFY(!wall.btnUndo->isEnabled());
    }

    // -----------------------------------------------------------------------------------------
    // Beside the run

    // The wall beside the run shows the run's frames without taking its keyboard; a point
    // reclassified there changes the run's files and table, the undo gives them back, and a
    // category's key pressed on the wall is logged by the run.
    void theWallBesideTheRunReclassifiesThroughIt()
    {
        GiveSlideALoggableArea(*slide);
        klState->lgFileName1 = Documents("run.lg1");
        klState->lgFileName2 = Documents("run.lg2");
        QVERIFY(WriteFileBytes(klState->lgFileName1, header1));
        QVERIFY(WriteFileBytes(klState->lgFileName2, header2));
        TfrmPointCounting window;
        window.Run().SetToday([] { return reclassificationDay; });
        QVERIFY(window.SetUp(logModeNew, globalShared, klState.get(), slide));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        for (const QChar key : QString("aqa"))
            window.FormKeyPress(key);
        const qint32 x1 = slide->stepsX.GetInteger(1);
        const qint32 y1 = slide->stepsY.GetInteger(1);
        QVERIFY(QDir().mkpath(Frames()));
        QVERIFY(WriteFrame(Frames("2.png"), Qt::green));
        QVERIFY(WriteFileBytes(Frames("manifest.csv"),
                               QString("point,x_units,y_units,key,file\n2,%1,%2,Q,2.png\n")
                                   .arg(x1)
                                   .arg(y1)
                                   .toLatin1()));

        window.btnFramesClick();
        TfrmReviewWall &wall = window.ReviewWall();
        QVERIFY(QTest::qWaitForWindowExposed(&wall));
        QVERIFY(wall.testAttribute(Qt::WA_ShowWithoutActivating));
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        QCOMPARE(Column(wall.lstFrames->model()), QStringList{"2: Q"});
        const QByteArray itemisedBefore = Itemised();
        const QByteArray cumulativeBefore = Cumulative();

        AnswerReclassification("f");
        wall.btnReclassify->click();
        QCOMPARE(Itemised(), header1 + QString("65,A,%1,%2\r\n70,F,%3,%4,'reclassified from Q "
                                               "to F")
                                           .arg(slide->stepsX.GetInteger(0))
                                           .arg(slide->stepsY.GetInteger(0))
                                           .arg(x1)
                                           .arg(y1)
                                           .toLatin1() +
                                     OnTheDay() + "'\r\n" +
                                     QString("65,A,%1,%2\r\n")
                                         .arg(slide->stepsX.GetInteger(2))
                                         .arg(slide->stepsY.GetInteger(2))
                                         .toLatin1());
        QCOMPARE(KeysCountsShares(Cumulative()), QStringList({"A,2,66.7", "Q,0,0.0", "F,1,33.3"}));
        QCOMPARE(Column(wall.lstFrames->model()), QStringList{"2: F"});
        QVERIFY(wall.btnUndo->isEnabled());
        wall.btnUndo->click();
        QCOMPARE(Itemised(), itemisedBefore);
        QCOMPARE(Cumulative(), cumulativeBefore);
        QVERIFY(!wall.btnUndo->isEnabled());
        QCOMPARE(Column(wall.lstFrames->model()), QStringList{"2: Q"});

        // A key the wall does not use is the run's; the frame written for the point appears.
        QTest::keyClick(wall.lstFrames, 'q');
        QCOMPARE(window.ItemisedList().RecordCount(), 4);
        QVERIFY(WriteFrame(Frames("4.png"), Qt::blue));
        TFrameManifest manifest;
        QString error;
        QVERIFY(TFrameManifest::Read(Frames(), manifest, error));
        manifest.Put({4, slide->stepsX.GetInteger(3), slide->stepsY.GetInteger(3), 'Q',
                      "4.png"});
        QVERIFY(manifest.Write(error));
        QTRY_COMPARE(Column(wall.lstFrames->model()), QStringList({"2: Q", "4: Q"}));
        window.close();
        QVERIFY(!wall.isVisible());
    }

    // -----------------------------------------------------------------------------------------
    // From the main window

    // The pair chosen by either file is shown with its frames; a pair without frames, a
    // manifest that cannot be read and a file that is no count's are not opened, and the
    // message says why.
    void theMainWindowReviewsAPairWithFrames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("with frames") << "thin.lg2" << manifestBytes
                                     << QStringList{"1: A", "2: Q", "4: Q"} << QString();
        QTest::newRow("without frames")
            << "thin.lg1" << QByteArray() << QStringList()
            << "The count \"thin\" has no frames: none are listed in \"%manifest%\".";
        QTest::newRow("a malformed manifest")
            << "thin.lg1" << QByteArray("point,x_units,y_units,key,file\nseven,1,1,Q,7.png\n")
            << QStringList() << "%read%";
        QTest::newRow("no count's file")
            << "notes.txt" << manifestBytes << QStringList()
            << "\"%documents%/notes.txt\" is not the itemised or the cumulative file of a count.";
    }
    void theMainWindowReviewsAPairWithFrames()
    {
        QFETCH(QString, chosen);
        QFETCH(QByteArray, manifest);
        QFETCH(QStringList, shown);
        QFETCH(QString, message);
        rig.reset();
        TProgramOnStage program;
        program.Start();
        TfrmKRVLMain &main = *program.window;
        klState = std::make_unique<CKLState>();
        klState->lgFileName1 = program.Documents("thin.lg1");
        klState->lgFileName2 = program.Documents("thin.lg2");
        QVERIFY(WriteFileBytes(klState->lgFileName1, header1 + records));
        QVERIFY(WriteFileBytes(klState->lgFileName2, header2));
        QVERIFY(WriteFileBytes(program.Documents("notes.txt"), "a note\r\n"));
        QString error;
        QVERIFY(RebuildCumulativeFile(klState->lgFileName1, klState->lgFileName2, *main.klState,
                                      error));
        if (!manifest.isEmpty()) {
            QVERIFY(QDir().mkpath(Frames()));
            QVERIFY(WriteFileBytes(Frames("manifest.csv"), manifest));
        }
        TFrameManifest read;
        QString readError;
        TFrameManifest::Read(Frames(), read, readError);
        message.replace("%manifest%", QDir::toNativeSeparators(Frames("manifest.csv")))
            .replace("%read%", readError)
            .replace("%documents%", QDir::toNativeSeparators(program.home.DocumentsPath()));
        QVERIFY(!shown.isEmpty() || !message.isEmpty());
        QStringList tiles;
        program.dialogs.onExecModal = [&](QDialog *dialog) {
            if (auto *wall = qobject_cast<TfrmReviewWall *>(dialog))
                tiles = Column(wall->lstFrames->model());
            return int(mrCancel);
        };
        program.dialogs.openFileNames << program.Documents(chosen);
        QAction *command = program.Action("mnuFileReviewFrames");
        QVERIFY(command);
        QCOMPARE(command->text(), QString("Re&view frames…"));
        QVERIFY(command->isEnabled());
        command->trigger();
        program.dialogs.onExecModal = nullptr;
        QCOMPARE(tiles, shown);
        QCOMPARE(program.dialogs.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        klState.reset();
    }
};

QTEST_MAIN(TestReviewWall)
#include "tst_ReviewWall.moc"
