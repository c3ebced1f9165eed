// The built manual: every topic the help launcher opens is a named destination in it, at the
// heading of the section about that window, and a development build's Help opens that manual
// there.

#include "FakeDesktop.h"
#include "KorvelLiteLib.h"
#include "PdfDestinations.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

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

// The manual's named destinations and the page each is on, as pdfinfo lists them
// ("   12 [ XYZ   72  720 null ] "QuickStart"").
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
