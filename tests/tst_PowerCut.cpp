// A count's file-system steps, recorded, and every state a power cut may leave on the disk
// built from them: data not yet flushed dropped, kept, half written or left as zero bytes, and
// names not yet flushed with their folder (new files, renames, removals) undone from any step on.
// Each state must resume with every key and edit whose call had returned (and at most the one
// being handled on top), its pair consistent.

#include "GlobalValues.h"
#include "ItemisedLog.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "PointCounting.h"
#include "SlideOnStage.h"
#include "TextFile.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

// Each header is two lines, which Records skips and which SelectLine's row numbers include.
const QByteArray header1 = "KORVEL lite logging file 1\r\n01/01/2026 10:00:00\r\n";
const QByteArray header2 = "KORVEL lite logging file 2\r\n01/01/2026 10:00:00\r\n";
// Each resume waits for the stage to settle at the last point (over a second): the states are
// thinned to this many, evenly over the count, so that CI checks them in two or three minutes.
constexpr int maxStatesChecked = 120;

// Every step the writers take, and where each action of the count had returned.
class TStepRecorder : public TFileStepWatcher
{
public:
    // The recorder registers itself for as long as it lives, so it must be created before the
    // first step that counts and outlive the last.
    explicit TStepRecorder(const QString &folder) : folder(folder) { WatchFileSteps(this); }
    ~TStepRecorder() override { WatchFileSteps(nullptr); }
    int BeforeStep(const TFileStep &step) override
    {
        // Keeps the steps on files directly in the folder and those on the folder itself, which is
        // how a folder flush is seen. The paths are compared as text, so folder has to be given in
        // the form absolutePath returns.
        if (QFileInfo(step.path).absolutePath() == folder || step.path == folder)
            steps << step;
        return 0;
    }
    QString folder;
    QList<TFileStep> steps;
};

// What the user had been told was saved: the records after the action that returned once the
// first `steps` steps were taken.
struct TReturned
{
    int steps = 0;
    QString action;
    QStringList records;
};

// A file's bytes as the disk has them for sure, and as the program last wrote them.
struct TInode
{
    QByteArray durable;
    QByteArray current;
};

// One fate holds for all the files of a state. Zero-filled stands for a file whose new length
// reached the disk before its contents did.
enum class TDataFate { Dropped, Kept, HalfWritten, ZeroFilled };

// One folder's names and files, replayed step by step.
class TDiskModel
{
public:
    // The files at the start count as fully flushed, both names and bytes. Names map to positions
    // in inodes, which is only ever appended to, so a position stays valid after its file is
    // renamed or removed.
    explicit TDiskModel(const QMap<QString, QByteArray> &files)
    {
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            inodes << TInode{it.value(), it.value()};
            durableNames[it.key()] = int(inodes.size()) - 1;
        }
        names = durableNames;
    }

    // Expects the steps one by one in the order they were recorded. Writes change only the current
    // bytes and name changes only names; the two flushes are what carry them over to the durable
    // side.
    void Take(const TFileStep &step)
    {
        const QString name = QFileInfo(step.path).fileName();
        switch (step.kind) {
        case TFileStep::TKind::Create:
            // A new inode is made even if the name is in use: durableNames may still point to the
            // old one, so a cut before the folder flush can bring the old contents back.
            inodes << TInode{};
            names[name] = int(inodes.size()) - 1;
            pending << TPendingName{step, names[name]};
            break;
        case TFileStep::TKind::Write: {
            QByteArray &bytes = inodes[names.value(name)].current;
            // A write past the end first extends the file with zero bytes: 5 bytes at offset 10 of
            // an 8-byte file make it 15 long, with 8 and 9 zero. Replacing equal lengths then
            // leaves the size alone.
            if (bytes.size() < step.offset + step.bytes.size())
                bytes.resize(step.offset + step.bytes.size(), '\0');
            bytes.replace(step.offset, step.bytes.size(), step.bytes);
            break;
        }
        case TFileStep::TKind::Truncate:
            inodes[names.value(name)].current.resize(step.offset);
            break;
        case TFileStep::TKind::Sync:
            // Only the bytes become durable here. The name of a new file stays pending until its
            // folder is flushed, so a cut can still lose the whole file.
            inodes[names.value(name)].durable = inodes[names.value(name)].current;
            break;
        case TFileStep::TKind::Rename:
            // The target name now leads to the renamed file. The file it replaced stays in inodes,
            // since the durable names may still refer to it. The pending entry needs no inode,
            // because AfterPowerCut moves whatever the old name holds.
            names[QFileInfo(step.newPath).fileName()] = names.take(name);
            pending << TPendingName{step, -1};
            break;
        case TFileStep::TKind::Remove:
            names.remove(name);
            pending << TPendingName{step, -1};
            break;
        case TFileStep::TKind::SyncFolder:
            // One folder flush settles all the pending names together.
            durableNames = names;
            pending.clear();
            break;
        }
    }

    // The folder after a power cut now, with the first namesKept of the names not yet flushed
    // on the disk, and the data not yet flushed treated as fate says.
    QMap<QString, QByteArray> AfterPowerCut(int namesKept, TDataFate fate) const
    {
        // Starts from the names surely on the disk and repeats the first namesKept changes in
        // order. With a create and a rename pending, 0 gives neither, 1 the new file under its
        // first name, and 2 the renamed file.
        QMap<QString, int> kept = durableNames;
        for (int n = 0; n < namesKept && n < pending.size(); ++n) {
            const TFileStep &step = pending[n].step;
            const QString name = QFileInfo(step.path).fileName();
            if (step.kind == TFileStep::TKind::Create)
                kept[name] = pending[n].inode;
            else if (step.kind == TFileStep::TKind::Rename && kept.contains(name))
                kept[QFileInfo(step.newPath).fileName()] = kept.take(name);
            else if (step.kind == TFileStep::TKind::Remove)
                kept.remove(name);
        }
        QMap<QString, QByteArray> files;
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            files[it.key()] = Bytes(inodes[it.value()], fate);
        return files;
    }
    int PendingNames() const { return int(pending.size()); }
    // Looks at every inode, including those no name leads to any more. That can only add candidate
    // states, and PowerCutStates drops the repeated ones.
    bool HasUnflushedData() const
    {
        for (const TInode &inode : inodes) {
            if (inode.durable != inode.current)
                return true;
        }
        return false;
    }

private:
    static QByteArray Bytes(const TInode &inode, TDataFate fate)
    {
        // With 100 bytes durable and 110 current, dropped gives the 100, half written 105, and
        // zero-filled the 100 followed by 10 zero bytes. An odd addition is rounded down, so 5 new
        // bytes leave 2.
        if (inode.durable == inode.current || fate == TDataFate::Dropped)
            return inode.durable;
        // Half written and zero-filled are worked out only for bytes added at the end. After an
        // overwrite or a truncation the current bytes no longer begin with the durable ones, and
        // those fates give the same as kept.
        if (fate == TDataFate::Kept || !inode.current.startsWith(inode.durable))
            return inode.current;
        const qsizetype added = inode.current.size() - inode.durable.size();
        if (fate == TDataFate::HalfWritten)
            return inode.current.left(inode.durable.size() + added / 2);
        return inode.durable + QByteArray(added, '\0');
    }
private:
    QVector<TInode> inodes;
    QMap<QString, int> durableNames;
    QMap<QString, int> names;
    // The names changed since the folder was last flushed, in order; a new file's inode.
    struct TPendingName
    {
        TFileStep step;
        int inode;
    };
    QList<TPendingName> pending;
};

struct TPowerCutState
{
    int stepsTaken = 0;
    QString description;
    QMap<QString, QByteArray> files;
};

// QMap goes through the names in sorted order, so equal folders give equal hashes. The size is
// hashed before the bytes, so that data moved from one file to the next changes the result.
QByteArray Fingerprint(const QMap<QString, QByteArray> &files)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        hash.addData(it.key().toUtf8());
        hash.addData(QByteArray::number(it.value().size()));
        hash.addData(it.value());
    }
    return hash.result();
}

const char *FateName(TDataFate fate)
{
    switch (fate) {
    case TDataFate::Dropped: return "unflushed data dropped";
    case TDataFate::Kept: return "unflushed data kept";
    case TDataFate::HalfWritten: return "unflushed data half written";
    case TDataFate::ZeroFilled: return "unflushed data zero-filled";
    }
    return "";
}

// Every distinct state a power cut may leave after each step.
QList<TPowerCutState> PowerCutStates(const QMap<QString, QByteArray> &start,
                                     const QList<TFileStep> &steps)
{
    QList<TPowerCutState> states;
    QSet<QByteArray> seen;
    TDiskModel disk(start);
    // k is the number of steps taken, so 0 is a cut before the first step and steps.size() one
    // after the last.
    for (int k = 0; k <= steps.size(); ++k) {
        if (k > 0) {
            disk.Take(steps[k - 1]);
        }
        // Both ends are included, from no pending name kept to all of them. With 2 names pending
        // and unflushed data there are 3 times 4 candidates for this step.
        for (int kept = 0; kept <= disk.PendingNames(); ++kept) {
            for (const TDataFate fate : {TDataFate::Dropped, TDataFate::Kept,
                                         TDataFate::HalfWritten, TDataFate::ZeroFilled}) {
                // With all data flushed the four fates give the same bytes, so one is enough.
                if (fate != TDataFate::Dropped && !disk.HasUnflushedData())
                    continue;
                TPowerCutState state{k, QString(), disk.AfterPowerCut(kept, fate)};
                if (seen.contains(Fingerprint(state.files)))
                    continue;
                seen.insert(Fingerprint(state.files));
                state.description = QStringLiteral("cut after step %1 of %2, %3 of %4 unflushed "
                                                   "names kept, %5")
                                        .arg(k)
                                        .arg(steps.size())
                                        .arg(kept)
                                        .arg(disk.PendingNames())
                                        .arg(QString::fromLatin1(FateName(fate)));
                states << state;
            }
        }
    }
    return states;
}

// The keys are bare file names without the folder, as TDiskModel uses them, so a state can be
// written out into another folder.
QMap<QString, QByteArray> FilesIn(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        files[name] = ReadFileBytes(folder + "/" + name);
    return files;
}

// Figures for the printed summary; the test does not check them. The first two count resumed
// states, the other three count messages, of which one resume may show several.
struct TOutcomes
{
    int resumedAsReturned = 0;
    int resumedWithTheActionInFlight = 0;
    int cutShortRecordRemoved = 0;
    int cumulativeRebuilt = 0;
    int newerCopyUsed = 0;
};

} // namespace

class TestPowerCut : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSlideOnStage> rig;

    // Used for the recording and for each resume, so the pair has the same names and delimiter
    // throughout. The delimiter 44 is the comma, and the consistency check is given the same
    // value.
    void SetUpCount(CKLState &klState, const QString &folder)
    {
        klState.delimiterAscii = 44;
        klState.lgFileName1 = folder + "/run.lg1";
        klState.lgFileName2 = folder + "/run.lg2";
    }
    static QStringList Records(const TfrmPointCounting &window)
    {
        return window.ItemisedList().Lines().mid(2);
    }
    // The index is a row of the whole list, with the two header lines at 0 and 1: the first point
    // is row 2 and the second row 3.
    static void SelectLine(TfrmPointCounting &window, int index)
    {
        auto *list = window.findChild<QAbstractItemView *>("lstSequential");
        list->selectionModel()->setCurrentIndex(list->model()->index(index, 0),
                                                QItemSelectionModel::ClearAndSelect);
    }

    // The count whose steps are recorded: keys, Back, Delete, an annotation of an earlier
    // point, a close and a resume with more keys.
    void RecordCount(const QString &folder, QList<TFileStep> &steps, QList<TReturned> &returned)
    {
        // One recorder spans both windows, so the steps of the close and of the resume lie in the
        // same sequence as those of the keys.
        TStepRecorder recorder(folder);
        // Must be called right after an action returns: the number of steps at that moment is what
        // later decides whether a cut came before or after it.
        const auto done = [&](const QString &action, const TfrmPointCounting &window) {
            returned << TReturned{int(recorder.steps.size()), action, Records(window)};
        };
        // An entry with no steps and no records, so that a cut before the first key also has
        // something to be compared with.
        returned << TReturned{0, "start", {}};
        {
            TMicroscopeSlide &slide = rig->MakeSlide();
            GiveSlideALoggableArea(slide);
            CKLState klState;
            SetUpCount(klState, folder);
            TfrmPointCounting window;
            QVERIFY(window.SetUp(logModeNew, globalShared, &klState, &slide));
            window.show();
            for (const char key : {'a', 'b', 'c'}) {
                QTest::keyClick(&window, key);
                done(QStringLiteral("key %1").arg(key), window);
            }
            // Back takes away c, so with the next key the records are a, b, d. Deleting the second
            // point then leaves a and d.
            QTest::mouseClick(window.findChild<QPushButton *>("btnBack"), Qt::LeftButton);
            done("Back", window);
            QTest::keyClick(&window, 'd');
            done("key d", window);
            SelectLine(window, 3);
            window.findChild<QAction *>("mnuDelete")->trigger();
            done("Delete of the second point", window);
            rig->dialogs.onExecModal = [](QDialog *dialog) {
                // The comma is also the delimiter and the apostrophes are also the quotes of a
                // record, so this comment comes back whole only if it is quoted on saving and
                // unquoted on reading.
                dialog->findChild<QLineEdit *>("edtComment")->setText("quartz, 'strained'");
                return int(mrOk);
            };
            SelectLine(window, 2);
            window.findChild<QAction *>("mnuAnnotate")->trigger();
            rig->dialogs.onExecModal = nullptr;
            done("annotation of the first point", window);
            QTest::keyClick(&window, 'a');
            done("key a", window);
            QVERIFY(window.FilesAreUpToDate());
            window.close();
        }
        {
            // The slide, state and window are all new, so what the first part counted can reach
            // this one only through the two files.
            TMicroscopeSlide &slide = rig->MakeSlide();
            GiveSlideALoggableArea(slide);
            CKLState klState;
            SetUpCount(klState, folder);
            TfrmPointCounting window;
            QVERIFY(window.SetUp(logModeResume, globalShared, &klState, &slide));
            window.show();
            done("resume", window);
            for (const char key : {'b', 'c'}) {
                QTest::keyClick(&window, key);
                done(QStringLiteral("key %1 after the resume").arg(key), window);
            }
            QVERIFY(window.FilesAreUpToDate());
            window.close();
        }
        steps = recorder.steps;
    }

    // Resumes a state; empty when it holds what it must, else what went wrong.
    QString ResumeState(const TPowerCutState &state, const QList<TReturned> &returned,
                        TOutcomes &outcomes)
    {
        QTemporaryDir folder;
        // The pair first, so that a replacement beside it is the newer file, as on the disk.
        for (const QString &name : {QStringLiteral("run.lg1"), QStringLiteral("run.lg2")}) {
            if (state.files.contains(name) && !WriteFileBytes(folder.filePath(name), state.files[name]))
                return "cannot write the state";
        }
        for (auto it = state.files.cbegin(); it != state.files.cend(); ++it) {
            // The names of the pair are seven characters long, so this passes over them and writes
            // the rest, including longer names that begin the same way.
            if (!it.key().startsWith("run.lg") || it.key().size() > 7)
                WriteFileBytes(folder.filePath(it.key()), it.value());
        }
        // Finds the last action that had returned by the cut. If actions returned at 0, 5 and 9
        // steps, a cut after 7 must have the records of the second and may have those of the
        // third; a cut after 9 must have the third's.
        int last = 0;
        while (last + 1 < returned.size() && returned[last + 1].steps <= state.stepsTaken)
            ++last;
        const QStringList &mustHave = returned[last].records;
        // After the last action nothing is in flight, so both lists are then the same.
        const QStringList inFlight = last + 1 < returned.size() ? returned[last + 1].records : mustHave;

        TMicroscopeSlide &slide = rig->MakeSlide();
        GiveSlideALoggableArea(slide);
        CKLState klState;
        SetUpCount(klState, folder.path());
        rig->dialogs.Clear();
        // Offers to repair or to use a newer copy are answered with Yes, so the resume goes
        // through with them.
        rig->dialogs.defaultAnswer = mrYes;
        TfrmPointCounting window;
        const bool resumed = window.SetUp(logModeResume, globalShared, &klState, &slide);
        const QStringList said = rig->dialogs.Texts();
        if (!resumed)
            return QStringLiteral("refused after \"%1\": %2").arg(returned[last].action, said.join(" | "));
        const QStringList records = Records(window);
        // Only these two lists are accepted. An action half applied, or records lost from before
        // the cut, fails even if the program resumed without complaint.
        if (records != mustHave && records != inFlight)
            return QStringLiteral("after \"%1\" resumed with %2, not %3 | said: %4")
                .arg(returned[last].action, records.join(' '), mustHave.join(' '), said.join(" | "));
        QStringList errors;
        CheckPointCountFilesConsistent(klState.lgFileName1, klState.lgFileName2, 2, errors, 44);
        if (!errors.isEmpty())
            return QStringLiteral("the resumed pair is not consistent: ") + errors.join(" | ");
        // The messages are recognised by part of their text, so a change of wording in the program
        // alters the printed counts but not whether the test passes.
        for (const QString &text : said) {
            if (text.contains("was cut short while it was being saved"))
                ++outcomes.cutShortRecordRemoved;
            else if (text.contains("was being saved when the program stopped: use it?"))
                ++outcomes.newerCopyUsed;
            else if (text.contains("Rebuild the cumulative file"))
                ++outcomes.cumulativeRebuilt;
        }
        (records == mustHave ? outcomes.resumedAsReturned : outcomes.resumedWithTheActionInFlight)++;
        return QString();
    }

private slots:
    void init()
    {
        rig = std::make_unique<TSlideOnStage>();
    }
    void cleanup()
    {
        rig.reset();
    }

    void everyPowerCutResumesWithWhatHadReturned()
    {
        QTemporaryDir recorded;
        // The two files must hold their headers before the recording begins, and the snapshot
        // taken next is the disk the replay starts from.
        QVERIFY(WriteFileBytes(recorded.filePath("run.lg1"), header1));
        QVERIFY(WriteFileBytes(recorded.filePath("run.lg2"), header2));
        const QMap<QString, QByteArray> start = FilesIn(recorded.path());
        QList<TFileStep> steps;
        QList<TReturned> returned;
        RecordCount(recorded.path(), steps, returned);
        // A failed check inside RecordCount returns only from that function, so the test has to
        // stop here itself rather than go on with a partial recording.
        if (QTest::currentTestFailed())
            return;
        // The recorded count is what the user saw.
        QCOMPARE(returned.last().records.size(), 5);
        // The first key, a, is stored as code 65 and the letter A. The annotation is put in
        // apostrophes and its own apostrophes are doubled.
        QCOMPARE(returned.last().records.first(), QStringLiteral("65,A,1000,1000,'quartz, ''strained'''"));
        // The resume is followed by two keys, b and c, so it is the third entry from the end.
        QCOMPARE(returned[returned.size() - 3].action, QStringLiteral("resume"));

        QList<TPowerCutState> states = PowerCutStates(start, steps);
        const int explored = int(states.size());
        if (states.size() > maxStatesChecked) {
            QList<TPowerCutState> thinned;
            // With 600 states this takes every fifth, from 0 to 595. The last one is then replaced
            // by state 599, so the end of the count is checked too. The product is formed in 64
            // bits to rule out overflow.
            for (int n = 0; n < maxStatesChecked; ++n)
                thinned << states[int(qint64(n) * states.size() / maxStatesChecked)];
            thinned.last() = states.last();
            states = thinned;
        }
        TOutcomes outcomes;
        // Problems are collected instead of ending the test at the first, so the summary covers
        // all the states tried; the failure text shows at most five.
        QStringList failures;
        for (const TPowerCutState &state : states) {
            const QString problem = ResumeState(state, returned, outcomes);
            if (!problem.isEmpty())
                failures << state.description + ": " + problem;
        }
        std::printf("power-cut states: %d steps recorded, %d distinct states, %d resumed; as "
                    "returned %d, with the action in flight %d; record cut short removed %d, "
                    "newer copy used %d, cumulative file rebuilt %d; failures %d\n",
                    int(steps.size()), explored, int(states.size()), outcomes.resumedAsReturned,
                    outcomes.resumedWithTheActionInFlight, outcomes.cutShortRecordRemoved,
                    outcomes.newerCopyUsed, outcomes.cumulativeRebuilt, int(failures.size()));
        std::fflush(stdout);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 5).join('\n')));
    }
};

QTEST_MAIN(TestPowerCut)
#include "tst_PowerCut.moc"
