// The built manual: every topic the help launcher opens is a named destination in it, just
// above the heading of the section about that window, and a development build's Help opens
// that manual there; the PDF opens with its bookmarks shown, whose titles are plain text; and
// the commands it marks as runnable run as they are copied from it.

#include "FakeDesktop.h"
#include "KorvelLiteLib.h"
#include "PdfDestinations.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <functional>

namespace {

const QString builtManual =
    QStringLiteral(KORVEL_BINARY_DIR "/docs/Help/KorvelLiteManual.pdf");

// The output of a poppler tool run on the manual (its arguments, the manual, then what
// follows it), or a failure that says what is missing.
bool RunPoppler(const QString &tool, const QStringList &arguments, QString &output,
                const QStringList &afterManual = {})
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        output = tool + QStringLiteral(" is not installed (scripts/setup installs poppler-utils)");
        return false;
    }
    if (!QFileInfo::exists(builtManual)) {
        output = builtManual + QStringLiteral(" was not built (scripts/setup installs pdflatex)");
        return false;
    }
    QProcess process;
    process.start(program, arguments + QStringList{builtManual} + afterManual);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        output = tool + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return true;
}

struct TDestination
{
    int page = 0;
    double top = 0; // the height on the page that a viewer puts at the top of its window
};

// The manual's named destinations, where each is, as pdfinfo lists them
// ("   12 [ XYZ   72  720 null ] "QuickStart"").
QHash<QString, TDestination> DestinationPlaces(QString &problem)
{
    QHash<QString, TDestination> places;
    QString listing;
    if (!RunPoppler(QStringLiteral("pdfinfo"), {QStringLiteral("-dests")}, listing)) {
        problem = listing;
        return places;
    }
    static const QRegularExpression line(
        QStringLiteral("^\\s*(\\d+)\\s+\\[\\s*XYZ\\s+\\S+\\s+(\\S+)\\s.*\\]\\s+\"(.*)\"$"),
        QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(listing); match.hasNext();) {
        const QRegularExpressionMatch entry = match.next();
        places.insert(entry.captured(3), {entry.captured(1).toInt(), entry.captured(2).toDouble()});
    }
    return places;
}

// The manual's named destinations and the page each is on.
QHash<QString, int> NamedDestinations(QString &problem)
{
    QHash<QString, int> pages;
    QString listing;
    if (!RunPoppler(QStringLiteral("pdfinfo"), {QStringLiteral("-dests")}, listing)) {
        problem = listing;
        return pages;
    }
    static const QRegularExpression line(QStringLiteral("^\\s*(\\d+)\\s+\\[.*\\]\\s+\"(.*)\"$"),
                                         QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(listing); match.hasNext();) {
        const QRegularExpressionMatch entry = match.next();
        pages.insert(entry.captured(2), entry.captured(1).toInt());
    }
    return pages;
}

// A word of a page as pdftotext -bbox gives it, in PDF heights (0 at the foot of the page).
struct TWordBox
{
    QString text;
    double top = 0;
    double bottom = 0;
};

QList<TWordBox> PageWords(int page, QString &problem)
{
    QList<TWordBox> words;
    QString html;
    const QString number = QString::number(page);
    if (!RunPoppler(QStringLiteral("pdftotext"),
                    {QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                     QStringLiteral("-bbox")},
                    html, {QStringLiteral("-")})) {
        problem = html;
        return words;
    }
    static const QRegularExpression pageHeight(QStringLiteral("<page width=\"[\\d.]+\" height=\"([\\d.]+)\""));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    const double height = pageHeight.match(html).captured(1).toDouble();
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch entry = match.next();
        words.append({entry.captured(3), height - entry.captured(1).toDouble(),
                      height - entry.captured(2).toDouble()});
    }
    if (height <= 0)
        problem = QStringLiteral("pdftotext gave no page height for page ") + number;
    return words;
}

// The output of a program run to its end, or the reason it failed.
bool RunProgram(const QString &name, const QStringList &arguments, QString &output)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) {
        output = name + QStringLiteral(" is not installed (scripts/setup installs it)");
        return false;
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        output = name + QStringLiteral(" failed: ") +
                 QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    output = QString::fromUtf8(process.readAllStandardOutput());
    return true;
}

// The blocks of commands the manual marks as runnable: a line of typewriter text beginning
// "# Try it:" and the lines below it set as far in, as pdftotext -layout lays the pages out.
QList<QStringList> RunnableCommandBlocks(QString &problem)
{
    QList<QStringList> blocks;
    QString text;
    if (!RunPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout")}, text,
                    {QStringLiteral("-")})) {
        problem = text;
        return blocks;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    const auto indentOf = [](const QString &line) {
        int n = 0;
        while (n < line.size() && line[n] == QLatin1Char(' '))
            ++n;
        return n;
    };
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].trimmed().startsWith(QLatin1String("# Try it:")))
            continue;
        const int indent = indentOf(lines[i]);
        QStringList block{lines[i].trimmed()};
        for (int j = i + 1; j < lines.size() && !lines[j].trimmed().isEmpty() &&
                            indentOf(lines[j]) == indent;
             ++j)
            block << lines[j].mid(indent).trimmed();
        blocks << block;
    }
    return blocks;
}

// The text of one page of the manual, its lines joined by blanks.
QString PageText(int page)
{
    QString text;
    const QString number = QString::number(page);
    if (!RunPoppler(QStringLiteral("pdftotext"),
                    {QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                     QStringLiteral("-layout")},
                    text, {QStringLiteral("-")}))
        return QString();
    return text.simplified();
}

} // namespace

class TestManual : public QObject
{
    Q_OBJECT
private slots:
    void everyTopicIsANamedDestination_data()
    {
        QTest::addColumn<QString>("windowName");
        QTest::newRow("main menu") << QString();
        for (const QString &name : HelpWindowNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void everyTopicIsANamedDestination()
    {
        QFETCH(QString, windowName);
        bool known = false;
        const QString destination = NamedDestinationFor(windowName, known);
        QVERIFY(known);
        QString problem;
        const QHash<QString, int> destinations = NamedDestinations(problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY2(destinations.contains(destination),
                 qPrintable(destination + QStringLiteral(" is not a named destination of ") +
                            builtManual));
    }

    // The page a page-taking viewer is given is the one pdfinfo finds for every destination.
    void destinationTableAgreesWithPoppler()
    {
        QString problem;
        const QHash<QString, int> destinations = NamedDestinations(problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(!destinations.isEmpty());
        QFile file(builtManual);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(PdfNamedDestinationPages(file.readAll()), destinations);
    }

    // A viewer shows a destination at the top of its window: each lies a little above its
    // heading, not across a line of text, so that the heading shows whole just below the top.
    void destinationsLieJustAboveTheirHeadings_data()
    {
        QTest::addColumn<QString>("destination");
        QStringList destinations{QStringLiteral("QuickStart")};
        for (const QString &name : HelpWindowNames()) {
            bool known = false;
            const QString destination = NamedDestinationFor(name, known);
            if (!destinations.contains(destination))
                destinations << destination;
        }
        for (const QString &destination : destinations)
            QTest::newRow(qPrintable(destination)) << destination;
    }
    void destinationsLieJustAboveTheirHeadings()
    {
        QFETCH(QString, destination);
        QString problem;
        const TDestination place = DestinationPlaces(problem).value(destination);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY2(place.page > 0, qPrintable(destination));
        const QList<TWordBox> words = PageWords(place.page, problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        double nearestBelow = -1;
        for (const TWordBox &word : words) {
            QVERIFY2(!(word.bottom < place.top && place.top < word.top),
                     qPrintable(QStringLiteral("%1 cuts through \"%2\"").arg(destination, word.text)));
            if (word.top <= place.top && word.top > nearestBelow)
                nearestBelow = word.top;
        }
        QVERIFY2(nearestBelow >= 0, qPrintable(destination + QStringLiteral(" has no text below it")));
        const double gap = place.top - nearestBelow;
        QVERIFY2(gap >= 2 && gap <= 40,
                 qPrintable(QStringLiteral("%1 lies %2 pt above the text below it").arg(destination).arg(gap)));
    }

    // The manual opens with its bookmarks shown.
    void opensWithTheBookmarksShown()
    {
        QVERIFY2(QFileInfo::exists(builtManual), qPrintable(builtManual));
        QString trailer;
        QVERIFY2(RunProgram(QStringLiteral("qpdf"), {QStringLiteral("--show-object=trailer"), builtManual}, trailer),
                 qPrintable(trailer));
        const QRegularExpressionMatch root =
            QRegularExpression(QStringLiteral("/Root (\\d+) 0 R")).match(trailer);
        QVERIFY2(root.hasMatch(), qPrintable(trailer));
        QString catalog;
        QVERIFY2(RunProgram(QStringLiteral("qpdf"),
                            {QStringLiteral("--show-object=") + root.captured(1), builtManual}, catalog),
                 qPrintable(catalog));
        QVERIFY2(catalog.contains(QLatin1String("/PageMode /UseOutlines")), qPrintable(catalog));
    }

    // Every bookmark reads as its heading does: no TeX quote marks or commands in it.
    void bookmarksArePlainText()
    {
        QString json;
        QVERIFY2(RunProgram(QStringLiteral("qpdf"), {QStringLiteral("--json"), builtManual}, json),
                 qPrintable(json.left(300)));
        QStringList titles;
        std::function<void(const QJsonArray &)> collect = [&](const QJsonArray &outlines) {
            for (const QJsonValue &outline : outlines) {
                titles << outline.toObject().value(QStringLiteral("title")).toString();
                collect(outline.toObject().value(QStringLiteral("kids")).toArray());
            }
        };
        collect(QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("outlines")).toArray());
        QVERIFY(titles.size() > 20);
        static const QRegularExpression markup(QStringLiteral("``|''|\\\\|[{}]"));
        for (const QString &title : titles)
            QVERIFY2(!markup.match(title).hasMatch(), qPrintable(title));
        QVERIFY2(std::any_of(titles.begin(), titles.end(),
                             [](const QString &title) {
                                 return title.endsWith(QStringLiteral(" \u201cNo Stepper detected\u201d"));
                             }),
                 qPrintable(titles.join(QLatin1Char('\n'))));
        QVERIFY(titles.contains(QStringLiteral("Index")));
    }

    // The commands the manual offers to try run as they stand once copied from it: here with
    // the simulated stage of this build, and KorvelLite replaced by a stand-in that checks the
    // port it is given is the simulator's and then ends, as a user closing the program.
    void runnableCommandsRunAsCopied()
    {
        QString problem;
        const QList<QStringList> blocks = RunnableCommandBlocks(problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY2(!blocks.isEmpty(), "the manual marks no commands as runnable");
        const QString simulator = qEnvironmentVariable("KORVEL_STAGE_SIM");
        QVERIFY2(QFileInfo(simulator).isExecutable(), qPrintable(simulator));
        for (const QStringList &block : blocks) {
            TTempHome home;
            const QString bin = home.Path() + QStringLiteral("/bin");
            QVERIFY(QDir().mkpath(bin));
            QVERIFY(QFile::link(simulator, bin + QStringLiteral("/korvel-stage-sim")));
            // Waits (with a deadline) for the port to become a link to a terminal device.
            QVERIFY(WriteFileBytes(bin + QStringLiteral("/KorvelLite"),
                                   "#!/bin/bash\n"
                                   "for i in $(seq 600); do\n"
                                   "  [ -c \"$KORVEL_COM1\" ] && [ -L \"$KORVEL_COM1\" ] && break\n"
                                   "  sleep 0.05\n"
                                   "done\n"
                                   "[ -c \"$KORVEL_COM1\" ] || { echo \"no device at $KORVEL_COM1\" >&2; exit 1; }\n"
                                   "echo \"$KORVEL_COM1\" > \"$HOME/KorvelLite-started\"\n"));
            QVERIFY(QFile::setPermissions(bin + QStringLiteral("/KorvelLite"),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QProcess shell;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("HOME"), home.Path());
            environment.insert(QStringLiteral("PATH"),
                               bin + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
            environment.remove(QStringLiteral("KORVEL_COM1"));
            shell.setProcessEnvironment(environment);
            shell.setWorkingDirectory(home.Path());
            // Whatever the block leaves running is stopped when it ends.
            const QString script = QStringLiteral("trap 'kill $(jobs -p) 2>/dev/null; wait' EXIT\n") +
                                   block.join(QLatin1Char('\n')) + QLatin1Char('\n');
            shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
            QVERIFY(shell.waitForFinished(120000));
            const QString errors = QString::fromLocal8Bit(shell.readAllStandardError());
            QVERIFY2(shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0,
                     qPrintable(block.join(QLatin1Char('\n')) + QStringLiteral("\n-> ") + errors));
            const QString started = QString::fromLocal8Bit(
                ReadFileBytes(home.Path() + QStringLiteral("/KorvelLite-started"))).trimmed();
            if (block.join(QLatin1Char(' ')).contains(QLatin1String("KorvelLite")))
                QCOMPARE(started, home.Path() + QStringLiteral("/stage"));
        }
    }

    // Help from a window opens the manual this build made, at the page whose heading is the
    // section about that window.
    void helpOpensTheBuiltManualAtTheWindowsSection_data()
    {
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("heading");
        QTest::newRow("main menu") << "" << "QuickStart" << "Quick start";
        QTest::newRow("point counting")
            << "frmPointCounting" << "LoggingLogNewForPointCounting" << "Point counting";
        QTest::newRow("slide configuration")
            << "frmSlideConfigure" << "SlideConfigure" << "Configuring the slide";
        QTest::newRow("show points") << "frmShowAreaOfInterest" << "SlideShowPoints"
                                     << "Showing the points";
        QTest::newRow("go to position")
            << "frmGoToPosition" << "StepperGoToPosition" << "Going to a position";
        QTest::newRow("stepper calibration")
            << "frmCalibrateStepper" << "StepperConfigure"
            << "Configuring and calibrating the stepper";
        QTest::newRow("demonstration")
            << "frmConfirmDemoMode" << "DemoMode" << "Demonstration mode";
    }
    void helpOpensTheBuiltManualAtTheWindowsSection()
    {
        QFETCH(QString, windowName);
        QFETCH(QString, destination);
        QFETCH(QString, heading);
        TTempHome home;
        TRecordingDialogs dialogs;
        TDesktop desktop(home);
        const QString viewer =
            desktop.InstallViewer("org.gnome.Evince.desktop", "evince", "{program} %U");
        QCOMPARE(QFileInfo(DefaultHelpFile()).canonicalFilePath(),
                 QFileInfo(builtManual).canonicalFilePath());

        KorvelLiteHelp(nullptr, windowName);

        QCOMPARE(dialogs.Texts(), QStringList());
        QCOMPARE(desktop.starter.started.size(), 1);
        QCOMPARE(desktop.starter.started[0].program, viewer);
        QCOMPARE(desktop.starter.started[0].arguments,
                 (QStringList{QStringLiteral("--named-dest=") + destination,
                              QFileInfo(builtManual).absoluteFilePath()}));
        QString problem;
        const int page = NamedDestinations(problem).value(destination);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY2(page > 0, qPrintable(destination));
        const QString text = PageText(page);
        QVERIFY2(text.contains(heading),
                 qPrintable(QStringLiteral("page %1 does not show \"%2\": %3")
                                .arg(page)
                                .arg(heading, text.left(300))));
    }
};

QTEST_MAIN(TestManual)
#include "tst_Manual.moc"
