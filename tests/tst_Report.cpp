// korvel-report on fixture counts: the bytes of every subcommand's output against the
// expected files, the counting rules and names it takes from the stored options and the
// key-mapping file, its refusals (one line naming the file, the exit status), that it never
// writes into a count or the settings, and the program itself started without a display.

#include "ReportCommand.h"
#include "Registry.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads from the test data tree, not from the copy in the working folder. CopyFixtures takes over
// only the files of report and report/project, so the expected outputs never lie among the counts
// a test works on, and this can be called before any working folder exists.
QByteArray Expected(const QString &name)
{
    return ReadFileBytes(TestDataPath(QStringLiteral("report/expected/") + name));
}

// Copies the report fixtures into folder, so that a test may run in it and name files as a
// user does.
void CopyFixtures(const QString &folder)
{
    // Only plain files at the two levels used here are taken; any other subfolder stays behind.
    // QFile::copy refuses to overwrite, so folder has to be one without these files, and project
    // has to be created before its files are copied. QVERIFY returns from this helper alone: a
    // failed copy is recorded, but init() still goes on to its next line, and QTest then skips the
    // test function.
    const QDir source(TestDataPath(QStringLiteral("report")));
    for (const QString &name : source.entryList(QDir::Files))
        QVERIFY(QFile::copy(source.filePath(name), folder + QLatin1Char('/') + name));
    QDir().mkpath(folder + QStringLiteral("/project"));
    const QDir project(source.filePath(QStringLiteral("project")));
    for (const QString &name : project.entryList(QDir::Files))
        QVERIFY(QFile::copy(project.filePath(name), folder + QStringLiteral("/project/") + name));
}

// What one run gave back. The status starts at -1, which no test expects, so a result that was not
// filled in cannot pass for a finished run.
struct TRun
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the report inside the test process, so relative file names resolve against the current
// folder and not against a child's. Each call has its own TReportIO, so a test may run several
// reports in a row without the output of one turning up in the next.
TRun Report(const QStringList &arguments)
{
    TReportIO io;
    TRun run;
    run.status = RunReport(arguments, io);
    run.out = io.out;
    run.err = io.err;
    return run;
}

// Puts one stored option in place before a report is run. Every value goes in as text, numbers too
// ("66", "0.5"), and it stays for later runs in the same test, until a second Store on the same
// name or the end of the test. If the key does not open, QVERIFY leaves only this helper, with the
// failure recorded.
void Store(const QString &key, const QString &name, const QString &value)
{
    TRegistry registry;
    QVERIFY(registry.OpenKey(key, true));
    registry.WriteString(name, value);
}

// Every file below folder with its bytes and modification time.
QMap<QString, QPair<QByteArray, QDateTime>> Snapshot(const QString &folder)
{
    // The map is keyed by path as built from the folder argument, so two snapshots compare equal
    // only when both were taken with the same spelling of the folder. A folder adds no entry of
    // its own; only the files in it do.
    QMap<QString, QPair<QByteArray, QDateTime>> files;
    QDir dir(folder);
    // NoDotAndDotDot is essential: with "." and ".." in the list the recursion would enter the
    // same folder again and climb out of it.
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.isDir()) {
            const auto inner = Snapshot(info.filePath());
            // The inner keys already carry the subfolder's path, so files of the same name in two
            // folders stay separate and no insert replaces another.
            for (auto it = inner.begin(); it != inner.end(); ++it)
                files.insert(it.key(), it.value());
        } else {
            // The bytes alone would miss a file rewritten with identical content; the modification
            // time catches that.
            files.insert(info.filePath(), {ReadFileBytes(info.filePath()), info.lastModified()});
        }
    }
    return files;
}

} // namespace

// QTest calls init() and cleanup() around each test function and around each row of a data-driven
// one, so every row starts with fresh copies of the fixtures and no stored options. Tests may
// therefore edit, delete or add files freely. The _data functions run before init() and must not
// touch the three members.
class TestReport : public QObject
{
    Q_OBJECT

private:
    // Declared in the order in which they are set up. Members are destroyed in reverse, so even
    // without cleanup() the working folder would be left before the temporary folder and the home
    // go.
    std::unique_ptr<TTempHome> home;
    std::unique_ptr<QTemporaryDir> work;
    std::unique_ptr<TWorkingFolder> inWork;

private slots:
    void init()
    {
        // The home comes first, so that it is in place before anything can look up a setting. The
        // fixtures are copied before the working folder is entered, which needs work->path() to
        // exist already.
        home = std::make_unique<TTempHome>();
        work = std::make_unique<QTemporaryDir>();
        CopyFixtures(work->path());
        inWork = std::make_unique<TWorkingFolder>(work->path());
    }
    void cleanup()
    {
        // Reverse of init(). QTemporaryDir deletes its folder when destroyed, so the object that
        // made it the current folder is released before it.
        inWork.reset();
        work.reset();
        home.reset();
    }

    void outputsAreTheExpectedBytes_data()
    {
        // Some rows share an expected file on purpose, because two ways of asking must give
        // identical bytes. Options stand before the file in some rows and after it in others, so
        // the position of an option must not matter either. No options are stored here, which is
        // why the rows that leave V out of the count have to say so with --isolated.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("summary csv") << QStringList{"summary", "granite.lg1", "--isolated", "V"}
                                     << "granite-summary.csv";
        QTest::newRow("summary json, Clopper-Pearson")
            << QStringList{"summary", "--format", "json", "--interval", "clopper-pearson",
                           "--isolated", "V", "granite.lg1"}
            << "granite-summary-cp.json";
        QTest::newRow("summary md, Agresti-Coull at 90 %")
            << QStringList{"summary", "granite.lg1", "--isolated", "V", "--format", "md",
                           "--interval", "agresti-coull", "--confidence", "0.9"}
            << "granite-summary-ac90.md";
        // Naming the count by its .lg2 must give the same bytes as the .lg1 row above, so the
        // output may not depend on which of the pair was named.
        QTest::newRow("summary named by its cumulative file")
            << QStringList{"summary", "granite.lg2", "--isolated", "V"} << "granite-summary.csv";
        QTest::newRow("points csv") << QStringList{"points", "granite.lg1", "--isolated", "V"}
                                    << "granite-points.csv";
        QTest::newRow("points json")
            << QStringList{"points", "granite.lg1", "--isolated", "V", "--format", "json"}
            << "granite-points.json";
        QTest::newRow("table of a folder") << QStringList{"table", "project"} << "project-table.csv";
        // The same expected bytes as for the folder: its counts have to come out in the order in
        // which they are listed here, arkose-01, arkose-02, litharenite-01, and the one named by
        // its .lg2 must not look different.
        QTest::newRow("table of counts named one by one")
            << QStringList{"table", "project/arkose-01.lg1", "project/arkose-02.lg1",
                           "project/litharenite-01.lg2"}
            << "project-table.csv";
        QTest::newRow("table of shares, json")
            << QStringList{"table", "--shares", "--format", "json", "project"}
            << "project-shares.json";
        QTest::newRow("classify csv, sandstone, a count and a folder")
            << QStringList{"classify", "--scheme", "sandstone", "sandstone.lg1", "project"}
            << "sandstone-classify.csv";
        QTest::newRow("classify json, plutonic, V isolated")
            << QStringList{"classify", "granite.lg2", "--scheme", "plutonic", "--isolated", "V",
                           "--format", "json"}
            << "granite-classify-plutonic.json";
        // The scheme argument is either a built-in name or a file; this one is found relative to
        // the working folder, where init() copied it.
        QTest::newRow("classify with a scheme file")
            << QStringList{"classify", "--scheme", "granite-scheme.json", "granite.lg1"}
            << "granite-classify-scheme.csv";
        QTest::newRow("agree csv")
            << QStringList{"agree", "granite.lg1", "granite-recount.lg1", "--isolated", "V"}
            << "granite-agree.csv";
        QTest::newRow("agree json, the recount named by its cumulative file")
            << QStringList{"agree", "--format", "json", "--isolated", "V", "granite.lg1",
                           "granite-recount.lg2"}
            << "granite-agree.json";
        QTest::newRow("rows csv") << QStringList{"rows", "granite.lg1", "--isolated", "V"}
                                  << "granite-rows.csv";
        QTest::newRow("rows md beside clopper-pearson")
            << QStringList{"rows", "granite.lg1", "--isolated", "V", "--format", "md",
                           "--interval", "clopper-pearson"}
            << "granite-rows-cp.md";
    }
    void outputsAreTheExpectedBytes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        const TRun run = Report(arguments);
        // The error output is compared before the status and the bytes, so that a run that went
        // wrong shows its own message in the test log and not merely an unexpected number.
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, Expected(expected));
    }

    // The statistics window's rules: the isolated channels and the skip key the program's
    // options keep, without --isolated.
    void theStoredOptionsDecideWhatCounts()
    {
        // The stored V has to give exactly the bytes that --isolated V gives in the table of
        // outputs above.
        Store("\\Software\\KorvelLite", "Isolated_Channels", "V");
        TRun run = Report({"summary", "granite.lg1"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, Expected("granite-summary.csv"));
        // The key B as the skip key (66): its points are skips, the space is a category, and
        // 17 points are counted.
        Store("\\Software\\KorvelLite", "Skip_Key_ASCII", "66");
        run = Report({"summary", "granite.lg1"});
        // The count has 20 records; less 2 for B and 1 for V, 17 remain. Q has 8 of them, 8 / 17 =
        // 47.06 %, and the Wilson interval at 0.95 runs from 26.17 to 69.04. The leading and
        // trailing line breaks in the searched text make it match a whole row, not part of one.
        QVERIFY(run.out.contains("\r\ngranite,Q,quartz,counted,8,47.06,26.17,69.04,wilson,0.95,17\r\n"));
        QVERIFY(run.out.contains("\r\ngranite,\" \",,counted,1,5.88,"));
        // Skipped and isolated rows keep their number of points but leave the percentage and both
        // limits empty, since they are not part of the 17. The last column still gives that total.
        QVERIFY(run.out.contains("\r\ngranite,B,biotite,skip,2,,,,wilson,0.95,17\r\n"));
        QVERIFY(run.out.contains("\r\ngranite,V,void (pore),isolated,1,,,,wilson,0.95,17\r\n"));
        // An empty --isolated counts the channels again.
        run = Report({"summary", "granite.lg1", "--isolated", ""});
        // Giving the option, even empty, overrides the stored V, while the stored skip key stays
        // in force: 20 records less the 2 for B leave 18, and 1 / 18 = 5.56 %.
        QVERIFY(run.out.contains("\r\ngranite,V,void (pore),counted,1,5.56,"));
    }

    void namesComeFromTheKeysFileOrTheOneBesideTheCount()
    {
        // Both ways of separating key and name are used, an equals sign and a tab, and both have
        // to be read.
        QVERIFY(WriteFileBytes("other.kmp", "Q=quartz (undulose)\r\nK\tmicrocline\r\n"));
        TRun run = Report({"summary", "granite.lg1", "--keys", "other.kmp"});
        QCOMPARE(run.status, 0);
        // granite.kmp still lies beside the count and calls Q plain quartz, as the rows for the
        // stored options show, so this name proves that --keys goes before it.
        QVERIFY(run.out.contains("granite,Q,quartz (undulose),counted,8,"));
        QVERIFY(run.out.contains("granite,K,microcline,counted,4,"));
        // P is not in other.kmp: its name stays empty and the points are still counted.
        QVERIFY(run.out.contains("granite,P,,counted,4,"));
        // With no --keys and no mapping beside the count, Q loses its name but keeps its code 81
        // and its role. The comparison stops after the stage units, so it does not depend on how
        // they are turned into millimetres.
        QVERIFY(QFile::remove("granite.kmp"));
        run = Report({"points", "granite.lg1"});
        QVERIFY(run.out.startsWith("point,key_code,key,name,role,x_units,y_units,x_mm,y_mm,"
                                   "england_finder,comment\r\n1,81,Q,,counted,10000,20000,"));
    }

    // Millimetres from the stage's step sizes and references from its England Finder
    // calibration, as the program keeps them: the grid's far corner at (80250, 40750) and
    // 1000 units a square, so (10000, 20000) lies 70.25 squares left of the right edge of
    // column 75 (in the right half of column 5) and 20.75 below the top of row Z (in the lower
    // half of row E, the fifth letter): quarter 4.
    void positionsTakeTheStoredStage()
    {
        // One step size is written with a point and the other with a comma, and both must be read
        // as decimals. The products are divided by 1000: 10000 * 0.5 gives 5.0000 mm and 20000 *
        // 2.5 gives 50.0000 mm. Read as 2 or as 25, the second would give 40 or 500.
        Store("\\Software\\KorvelShared", "Increment_X", "0.5");
        Store("\\Software\\KorvelShared", "Increment_Y", "2,5");
        Store("\\Software\\KorvelShared", "EnglandFinderOrigin_Col", "80250");
        Store("\\Software\\KorvelShared", "EnglandFinderOrigin_Row", "40750");
        Store("\\Software\\KorvelShared", "EnglandFinderCalibration_Col", "10000");
        Store("\\Software\\KorvelShared", "EnglandFinderCalibration_Row", "10000");
        const TRun run = Report({"points", "granite.lg1"});
        QCOMPARE(run.status, 0);
        // Rows end in CR LF, so splitting at the line feed leaves the carriage return that the
        // expected row ends with. value(1) gives an empty array when there is no second line, so
        // the comparison fails instead of reading past the list.
        const QList<QByteArray> lines = run.out.split('\n');
        QCOMPARE(lines.value(1), QByteArray("1,81,Q,quartz,counted,10000,20000,5.0000,50.0000,E5/4,\r"));
    }

    void refusalsNameTheFileAndTheFault_data()
    {
        // The statuses fall into groups: 64 for a command line that cannot be carried out, 2 for a
        // file or folder that cannot be used, 1 for a count whose two files disagree, 3 for a
        // count with no point in the poles needed, and 65 for two counts without common positions.
        // Messages are compared in full, so a change of wording has to be made here too.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("missing count") << QStringList{"summary", "basalt.lg1"} << 2
                                       << QByteArray("korvel-report: basalt.lg1: no such file\n");
        // The user names lonely.lg1, which exists; the message names its partner, because that is
        // the file to look for.
        QTest::newRow("missing cumulative file")
            << QStringList{"points", "lonely.lg1"} << 2
            << QByteArray("korvel-report: lonely.lg2: no such file\n");
        QTest::newRow("foreign file")
            << QStringList{"summary", "foreign.lg1"} << 2
            << QByteArray("korvel-report: foreign.lg1: not a KorvelLite itemised file (its first "
                          "line is not \"KORVEL lite logging file 1\")\n");
        QTest::newRow("not a count's extension")
            << QStringList{"points", "granite.kmp"} << 2
            << QByteArray("korvel-report: granite.kmp: not a point-counting file (its extension "
                          "is neither .lg1 nor .lg2)\n");
        // project.lg1 is no fixture: the test function creates a folder of that name. The
        // extension is right, so the refusal must come from its being a folder.
        QTest::newRow("a folder for a count")
            << QStringList{"summary", "project.lg1"} << 2
            << QByteArray("korvel-report: project.lg1: is a folder, not a file\n");
        QTest::newRow("damaged count")
            << QStringList{"summary", "damaged.lg1"} << 1
            << QByteArray("korvel-report: damaged.lg2: the two files of the count disagree: Sums "
                          "do not match: 1st file (itemised, lg1) has 20 items logged, second file "
                          "(cumulative, lg2) has 19\n");
        // The run does not stop at the first bad count but reports both. The status is 2, from the
        // unreadable file, and not the 1 that the damaged count gives when alone. The sound counts
        // of project must not reach the output.
        QTest::newRow("table with bad counts names each and writes nothing")
            << QStringList{"table", "project", "foreign.lg1", "damaged.lg1"} << 2
            << QByteArray("korvel-report: foreign.lg1: not a KorvelLite itemised file (its first "
                          "line is not \"KORVEL lite logging file 1\")\n"
                          "korvel-report: damaged.lg2: the two files of the count disagree: Sums "
                          "do not match: 1st file (itemised, lg1) has 20 items logged, second file "
                          "(cumulative, lg2) has 19\n");
        QTest::newRow("empty folder") << QStringList{"table", "empty"} << 2
                                      << QByteArray("korvel-report: empty: the folder holds no "
                                                    ".lg1 files\n");
        QTest::newRow("missing keys file")
            << QStringList{"summary", "granite.lg1", "--keys", "none.kmp"} << 2
            << QByteArray("korvel-report: none.kmp: no such key-mapping file\n");
        QTest::newRow("no command") << QStringList{} << 64
                                    << QByteArray("korvel-report: no command given (see "
                                                  "korvel-report --help)\n");
        QTest::newRow("classify: missing count")
            << QStringList{"classify", "--scheme", "sandstone", "sandstone.lg1", "basalt.lg1"} << 2
            << QByteArray("korvel-report: basalt.lg1: no such file\n");
        QTest::newRow("classify: damaged count")
            << QStringList{"classify", "--scheme", "plutonic", "damaged.lg2"} << 1
            << QByteArray("korvel-report: damaged.lg2: the two files of the count disagree: Sums "
                          "do not match: 1st file (itemised, lg1) has 20 items logged, second file "
                          "(cumulative, lg2) has 19\n");
        QTest::newRow("classify: unknown scheme")
            << QStringList{"classify", "--scheme", "basalt", "granite.lg1"} << 64
            << QByteArray("korvel-report: classify: unknown scheme \"basalt\" (sandstone, "
                          "plutonic, or a scheme file)\n");
        QTest::newRow("classify: no scheme")
            << QStringList{"classify", "granite.lg1"} << 64
            << QByteArray("korvel-report: classify: no --scheme given (see korvel-report "
                          "classify --help)\n");
        QTest::newRow("classify: damaged scheme file")
            << QStringList{"classify", "--scheme", "damaged-scheme.json", "granite.lg1"} << 2
            << QByteArray("korvel-report: damaged-scheme.json: Not a classification scheme: "
                          "unterminated array at character 29.\n");
        QTest::newRow("classify: a folder for a scheme")
            << QStringList{"classify", "--scheme", "project", "granite.lg1"} << 2
            << QByteArray("korvel-report: project: is a folder, not a scheme file\n");
        // sandstone.lg1 can be classified, yet its result is held back, because one count of the
        // call cannot be.
        QTest::newRow("classify: no point in any pole, nothing written")
            << QStringList{"classify", "--scheme", "sandstone", "sandstone.lg1", "matrix.lg1"} << 3
            << QByteArray("korvel-report: matrix.lg1: no point of the count is in a pole of the "
                          "scheme (Q, F, L, Qm, Lt): it cannot be classified\n");
        // matrix.lg1 is named first but reported last: the messages about files that cannot be
        // read precede those about counts without a pole. Of the statuses 2 and 3 the run ends
        // with 2, so the larger number is not the graver one.
        QTest::newRow("classify: an unreadable count is graver than an unnamed one")
            << QStringList{"classify", "--scheme", "sandstone", "matrix.lg1", "foreign.lg1"} << 2
            << QByteArray("korvel-report: foreign.lg1: not a KorvelLite itemised file (its first "
                          "line is not \"KORVEL lite logging file 1\")\n"
                          "korvel-report: matrix.lg1: no point of the count is in a pole of the "
                          "scheme (Q, F, L, Qm, Lt): it cannot be classified\n");
        QTest::newRow("classify: markdown is not offered")
            << QStringList{"classify", "--scheme", "sandstone", "--format", "md", "granite.lg1"}
            << 64 << QByteArray("korvel-report: classify: unknown format \"md\" (one of csv, json)\n");
        QTest::newRow("classify: no count")
            << QStringList{"classify", "--scheme", "sandstone"} << 64
            << QByteArray("korvel-report: classify: no count given (see korvel-report classify "
                          "--help)\n");
        QTest::newRow("plot: bad --out extension")
            << QStringList{"plot", "--scheme", "sandstone", "--out", "qfl.gif", "sandstone.lg1"}
            << 64 << QByteArray("korvel-report: plot: --out \"qfl.gif\" is not a .svg, .pdf or "
                                ".png file\n");
        QTest::newRow("plot: no --out")
            << QStringList{"plot", "--scheme", "sandstone", "sandstone.lg1"} << 64
            << QByteArray("korvel-report: plot: no --out file given (see korvel-report plot "
                          "--help)\n");
        QTest::newRow("plot: a diagram the scheme lacks")
            << QStringList{"plot", "--scheme", "sandstone", "--diagram", "QAP", "--out",
                           "q.svg", "sandstone.lg1"}
            << 64 << QByteArray("korvel-report: plot: the scheme has no diagram \"QAP\" (QFL, "
                                "QmFLt)\n");
        // One count that cannot be drawn is enough to prevent the picture, although granite.lg1
        // can be drawn; the test function checks that q.svg does not exist.
        QTest::newRow("plot: no point in the diagram's poles, no picture")
            << QStringList{"plot", "--scheme", "plutonic", "--out", "q.svg", "granite.lg1",
                           "matrix.lg1"}
            << 3 << QByteArray("korvel-report: matrix.lg1: no point of the count is Q, A or P: it "
                               "cannot be drawn on QAP\n");
        QTest::newRow("plot: missing cumulative file, no picture")
            << QStringList{"plot", "--scheme", "plutonic", "--out", "q.svg", "lonely.lg1"} << 2
            << QByteArray("korvel-report: lonely.lg2: no such file\n");
        QTest::newRow("unknown command") << QStringList{"graph", "granite.lg1"} << 64
                                         << QByteArray("korvel-report: unknown command \"graph\" "
                                                       "(see korvel-report --help)\n");
        QTest::newRow("unknown option")
            << QStringList{"summary", "--colour", "granite.lg1"} << 64
            << QByteArray("korvel-report: summary: Unknown option 'colour'. (see korvel-report "
                          "summary --help)\n");
        QTest::newRow("two counts for a summary")
            << QStringList{"summary", "granite.lg1", "damaged.lg1"} << 64
            << QByteArray("korvel-report: summary: give exactly one count (see korvel-report "
                          "summary --help)\n");
        QTest::newRow("unknown format")
            << QStringList{"points", "--format", "xlsx", "granite.lg1"} << 64
            << QByteArray("korvel-report: points: unknown format \"xlsx\" (one of csv, json, md)\n");
        QTest::newRow("unknown interval")
            << QStringList{"summary", "--interval", "wald", "granite.lg1"} << 64
            << QByteArray("korvel-report: summary: unknown interval \"wald\" (one of wilson, "
                          "clopper-pearson, agresti-coull, 2sigma)\n");
        // The confidence is a fraction. A percentage such as 95 is refused and not divided by 100.
        QTest::newRow("confidence beyond 1")
            << QStringList{"summary", "--confidence", "95", "granite.lg1"} << 64
            << QByteArray("korvel-report: summary: the confidence \"95\" is not a number between "
                          "0 and 1, such as 0.95\n");
        // The second count is named by its .lg2, but the message uses elsewhere.lg1: a count goes
        // by its itemised file here, whichever of the two was given.
        QTest::newRow("agree: counts of other positions")
            << QStringList{"agree", "granite.lg1", "elsewhere.lg2"} << 65
            << QByteArray("korvel-report: agree: granite.lg1 and elsewhere.lg1 share no stage "
                          "positions: agreement is measured on the points both counts logged at "
                          "the same positions.\n");
        QTest::newRow("agree: one count")
            << QStringList{"agree", "granite.lg1"} << 64
            << QByteArray("korvel-report: agree: give exactly two counts (see korvel-report "
                          "agree --help)\n");
        QTest::newRow("agree: the second count unreadable")
            << QStringList{"agree", "granite.lg1", "lonely.lg1"} << 2
            << QByteArray("korvel-report: lonely.lg2: no such file\n");
        QTest::newRow("agree: markdown")
            << QStringList{"agree", "--format", "md", "granite.lg1", "granite-recount.lg1"} << 64
            << QByteArray("korvel-report: agree: unknown format \"md\" (one of csv, json)\n");
        QTest::newRow("rows: unknown interval")
            << QStringList{"rows", "--interval", "wald", "granite.lg1"} << 64
            << QByteArray("korvel-report: rows: unknown interval \"wald\" (one of wilson, "
                          "clopper-pearson, agresti-coull, 2sigma)\n");
        // An option that would have no effect is refused rather than ignored, so nobody takes the
        // limits for those of a 0.9 confidence.
        QTest::newRow("confidence with 2 sigma")
            << QStringList{"summary", "--interval", "2sigma", "--confidence", "0.9",
                           "granite.lg1"}
            << 64
            << QByteArray("korvel-report: summary: --confidence does not apply to the 2sigma "
                          "interval, which is always 2 sigma either side\n");
    }
    void refusalsNameTheFileAndTheFault()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, err);
        // CopyFixtures brings neither of these folders, so the rows on an empty folder and on a
        // folder in place of a count depend on them. They are made for each row, as all rows share
        // this function, and do not disturb the others.
        QDir().mkpath("empty");
        QDir().mkpath("project.lg1");
        const TRun run = Report(arguments);
        QCOMPARE(run.err, err);
        QCOMPARE(run.status, status);
        // A refused run leaves the standard output empty, so a redirected report never holds part
        // of a result. The two names below are the --out files of the plot rows; no fixture has
        // them, so finding one would mean that a refused plot had written it.
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!QFileInfo::exists("q.svg"));
        QVERIFY(!QFileInfo::exists("qfl.gif"));
    }

    // The diagram of a sandstone count and the project's three: the triangle's corners, the
    // point of the sandstone's Q 58 : F 16 : L 12 (apex (330, 86), side 520), and the bytes.
    void plotDrawsTheCountsOnTheDiagram()
    {
        const TRun run = Report({"plot", "--scheme", "sandstone", "--out", "qfl.svg",
                                 "sandstone.lg1", "project"});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        // The picture goes to the file alone; a successful plot prints nothing.
        QCOMPARE(run.out, QByteArray());
        const QByteArray svg = ReadFileBytes("qfl.svg");
        // The corners follow from the apex and the side: the base lies 520 * 0.8660 = 450.33 below
        // 86, at 536.33, and its ends are 260 to either side of 330, at 70 and 590.
        QVERIFY(svg.contains("<polygon id=\"triangle\" points=\"330,86 70,536.33 590,536.33\""));
        // (58 (330, 86) + 16 (70, 536.33) + 12 (590, 536.33)) / 86
        QVERIFY(svg.contains("<g id=\"count-1\" class=\"count\" transform=\"translate(317.91,232.62)\">"));
        // litharenite-01 holds quartz only of QFL: the apex.
        QVERIFY(svg.contains("<g id=\"count-4\" class=\"count\" transform=\"translate(330,86)\">"));
        // Counts are numbered in the order of the arguments: sandstone.lg1 is 1 and the three of
        // project are 2 to 4. A fifth would mean that a count was taken twice or a foreign one was
        // picked up.
        QVERIFY(!svg.contains("id=\"count-5\""));
        QCOMPARE(svg, Expected("sandstone-qfl.svg"));
        // --diagram draws another of the scheme's diagrams.
        QCOMPARE(Report({"plot", "--scheme", "sandstone", "--diagram", "qmflt", "--out",
                         "qmflt.svg", "sandstone.lg1"}).status, 0);
        // The argument was written qmflt and the title reads QmFLt: the diagram's name is matched
        // without regard to case and shown as the scheme spells it.
        QVERIFY(ReadFileBytes("qmflt.svg").contains("<title>QmFLt"));
    }

    // The program paints PNG and PDF with no display at all.
    void plotPicturesWithoutADisplay_data()
    {
        QTest::addColumn<QString>("out");
        QTest::addColumn<QByteArray>("begins");
        // The full eight-byte PNG signature. It holds no zero byte, so building the QByteArray
        // from the literal does not cut it short.
        QTest::newRow("png") << "qap.png" << QByteArray("\x89PNG\r\n\x1a\n");
        QTest::newRow("pdf") << "qap.pdf" << QByteArray("%PDF-");
        QTest::newRow("svg") << "qap.svg" << QByteArray("<?xml");
    }
    void plotPicturesWithoutADisplay()
    {
        QFETCH(QString, out);
        QFETCH(QByteArray, begins);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child inherits this process's environment, so a display or a platform plugin chosen
        // for the test run would hide the program's need for one. XDG_RUNTIME_DIR goes as well,
        // because Wayland clients look there for a default socket even when WAYLAND_DISPLAY is not
        // set.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
            environment.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(work->path());
        program.start(ReportExecutable(), {"plot", "--scheme", "plutonic", "--out", out, "granite.lg1"});
        // After a minute the test fails instead of hanging; leaving the function destroys the
        // QProcess, which kills a child that is still running.
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.readAllStandardError(), QByteArray());
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        QCOMPARE(program.exitCode(), 0);
        const QByteArray bytes = ReadFileBytes(QDir(work->path()).filePath(out));
        QVERIFY2(bytes.startsWith(begins), bytes.left(16).toHex().constData());
        // The signature shows only that the file begins well. Decoding it shows that a whole image
        // follows; QImage needs no GUI application for that.
        if (out.endsWith(".png")) {
            QImage image;
            QVERIFY(image.loadFromData(bytes, "PNG"));
            QVERIFY(!image.isNull());
        }
    }

    // A plot writes its picture and nothing else.
    void plotWritesOnlyItsPicture()
    {
        auto before = Snapshot(work->path());
        QCOMPARE(Report({"plot", "--scheme", "plutonic", "--out", "qap.svg", "granite.lg1"}).status, 0);
        auto after = Snapshot(work->path());
        // remove() returns how many entries it took out, so the 1 proves that the picture was
        // written, and at that path. Once it is gone from the map, everything else must equal the
        // first snapshot. The key is built from the same work->path() that Snapshot was given.
        QCOMPARE(after.remove(QDir(work->path()).filePath("qap.svg")), 1);
        QCOMPARE(after, before);
        // Looking up options that were never stored must not create the settings file.
        QVERIFY(!QFileInfo::exists(home->RegistryFile("\\Software\\KorvelLite")));
    }

    void checkSaysConsistentOrListsTheProblems_data()
    {
        // The two streams have separate roles: the verdict on a sound count and the list of
        // problems go to the standard output, while the closing number of problems and unreadable
        // files go to the error output. An inconsistent count therefore fills both.
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("consistent") << "granite.lg1" << 0
                                    << QByteArray("granite.lg1: consistent, 20 records\n")
                                    << QByteArray();
        QTest::newRow("inconsistent")
            << "damaged.lg1" << 1
            << QByteArray("damaged.lg2: Sums do not match: 1st file (itemised, lg1) has 20 items "
                          "logged, second file (cumulative, lg2) has 19\n")
            << QByteArray("korvel-report: damaged.lg2: inconsistent, 1 problem\n");
        QTest::newRow("unreadable") << "lonely.lg1" << 2 << QByteArray()
                                    << QByteArray("korvel-report: lonely.lg2: no such file\n");
    }
    void checkSaysConsistentOrListsTheProblems()
    {
        QFETCH(QString, count);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        const TRun run = Report({"check", count});
        QCOMPARE(run.out, out);
        QCOMPARE(run.err, err);
        QCOMPARE(run.status, status);
    }

    // The problems of the itemised file, each named as Re-open names them.
    void checkListsEveryProblemOfTheItemisedFile()
    {
        // Only the copy in the working folder is changed. One record gets a letter as its x
        // position and the next a key of two characters. Should the fixture lose these lines,
        // replace() would change nothing and the status below would fail.
        QByteArray lines = ReadFileBytes("granite.lg1");
        lines.replace("75,K,12000,19600", "75,K,x,19600");
        lines.replace("80,P,10000,19200", "80,PP,10000,19200");
        QVERIFY(WriteFileBytes("granite.lg1", lines));
        const TRun run = Report({"check", "granite.lg1"});
        // Two edits give three problems: the two unreadable records are not counted, so the
        // itemised file has 20 - 2 = 18 items against the 20 of the untouched cumulative file.
        // Records are reported in file order and the sums last.
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out,
                 QByteArray("granite.lg1: Record no. 12 in file lg1: 3rd field (x-axis position of "
                            "stepper) is incorrect format (not an integer)\n"
                            "granite.lg1: Record no. 13 in file lg1: 2nd field (key pressed) is "
                            "incorrect format (not a single character)\n"
                            "granite.lg1: Sums do not match: 1st file (itemised, lg1) has 18 items "
                            "logged, second file (cumulative, lg2) has 20\n"));
        QCOMPARE(run.err, QByteArray("korvel-report: granite.lg1: inconsistent, 3 problems\n"));
    }

    // Neither the counts nor the settings change, whatever the tool is asked.
    void nothingIsWritten()
    {
        // The runs cover sound, damaged and incomplete counts, since a failing path might write
        // too. Their results are ignored here; other tests check them. One comparison at the end
        // serves for all of them, so a failure does not tell which run wrote.
        const auto before = Snapshot(work->path());
        for (const QStringList &arguments :
             {QStringList{"check", "granite.lg1", "damaged.lg1", "lonely.lg1"},
              QStringList{"summary", "granite.lg1"}, QStringList{"summary", "damaged.lg1"},
              QStringList{"points", "granite.lg1", "--format", "json"},
              QStringList{"table", "project", "."},
              QStringList{"classify", "--scheme", "sandstone", "sandstone.lg1", "project"},
              QStringList{"classify", "--scheme", "granite-scheme.json", "--format", "json",
                          "granite.lg1"},
              QStringList{"agree", "granite.lg1", "granite-recount.lg1", "--format", "json"},
              QStringList{"rows", "granite.lg1"}})
            Report(arguments);
        QCOMPARE(Snapshot(work->path()), before);
        // Nothing is stored in this test and the home is new, so either file could only come from
        // one of the runs above.
        QVERIFY(!QFileInfo::exists(home->RegistryFile("\\Software\\KorvelLite")));
        QVERIFY(!QFileInfo::exists(home->RegistryFile("\\Software\\KorvelShared")));
    }

    void helpAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("begins");
        QTest::newRow("version") << QStringList{"--version"} << QByteArray("korvel-report 2.51\n");
        QTest::newRow("help") << QStringList{"--help"}
                              << QByteArray("Usage: korvel-report COMMAND [options] FILE...\n");
        // Each command must answer --help without a file being given. The blank after the command
        // in the expected text makes sure that the whole name was printed and not a longer one
        // that begins alike.
        for (const char *command : {"check", "summary", "points", "table", "classify", "plot",
                                    "rows", "agree"})
            QTest::newRow(command) << QStringList{command, "--help"}
                                   << "Usage: korvel-report " + QByteArray(command) + ' ';
    }
    void helpAndVersion()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, begins);
        const TRun run = Report(arguments);
        // Help that was asked for is a success and belongs on the standard output, unlike the
        // usage errors, which have status 64 and leave it empty.
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QByteArray());
        QVERIFY2(run.out.startsWith(begins), run.out.constData());
    }

    // The program itself, with no display at all: its exit statuses and its output's bytes.
    void theProgramRunsWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        // This runs before init(), so there is no working folder yet; Expected() can be used
        // because it reads the test data tree. The file is the one the in-process test compares
        // with, so both ways of running must give the same bytes.
        QTest::newRow("summary") << QStringList{"summary", "--isolated", "V", "granite.lg1"} << 0
                                 << Expected("granite-summary.csv") << QByteArray();
        QTest::newRow("check inconsistent")
            << QStringList{"check", "damaged.lg1"} << 1
            << QByteArray("damaged.lg2: Sums do not match: 1st file (itemised, lg1) has 20 items "
                          "logged, second file (cumulative, lg2) has 19\n")
            << QByteArray("korvel-report: damaged.lg2: inconsistent, 1 problem\n");
        QTest::newRow("unreadable") << QStringList{"table", "lonely.lg1"} << 2 << QByteArray()
                                    << QByteArray("korvel-report: lonely.lg2: no such file\n");
        QTest::newRow("version") << QStringList{"--version"} << 0
                                 << QByteArray("korvel-report 2.51\n") << QByteArray();
    }
    void theProgramRunsWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        // Report() calls RunReport directly; only a real process shows that the status becomes the
        // exit code and that the two outputs reach their streams unchanged, the CR LF line ends
        // included.
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(work->path());
        program.start(ReportExecutable(), arguments);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.readAllStandardError(), err);
        QCOMPARE(program.readAllStandardOutput(), out);
        QCOMPARE(program.exitCode(), status);
    }

    // A closed standard output is a failed report, not a finished one.
    void aFullDiskIsAFailure()
    {
        // /dev/full can be opened like any file, but writing to it fails as on a full disk. Where
        // the system has no such device, the test is skipped and not failed.
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full here");
        QProcess program;
        program.setWorkingDirectory(work->path());
        // Has to be set before start(), as the child gets its streams when it is launched. The
        // error output is not redirected, so the message can still be read below.
        program.setStandardOutputFile("/dev/full");
        program.start(ReportExecutable(), {"points", "granite.lg1"});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 74);
        QCOMPARE(program.readAllStandardError(),
                 QByteArray("korvel-report: the output could not be written\n"));
    }
};

// Creates a QCoreApplication only, so the reports run inside this process have no GUI application
// to rely on. The plots drawn in-process are all SVG; PNG and PDF are painted by the separate
// program.
QTEST_GUILESS_MAIN(TestReport)
#include "tst_Report.moc"
