/*
 * Runs the help launcher against a fake desktop. The launching tests set up a temporary home,
 * usually a viewer and a manual, call KorvelLiteHelp, and then compare the recorded process starts
 * and dialog texts with the expected ones, so no real viewer is started. Slots ending in _data
 * fill a table, and Qt Test runs the slot of the same name once per row; rows hold placeholders
 * where a path is known only at run time. The remaining tests take the parts singly: the PDF
 * destination table, the window name lookup, the help file setting, Exec values and error texts.
 */
#include "DesktopShell.h"
#include "FakeDesktop.h"
#include "KorvelLiteLib.h"
#include "PdfDestinations.h"
#include "RecordingDialogs.h"
#include "RecordingProcessStarter.h"
#include "Registry.h"
#include "TestPdf.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Clears the help file setting when a test ends. A failing QCOMPARE returns from the test function
// at once, so a call written at the end would be skipped, while a destructor still runs and the
// next test does not inherit the path. It is declared after TTempHome and therefore destroyed
// before it.
class THelpFileReset
{
public:
    ~THelpFileReset() { SetApplicationHelpFile(QString()); }
};

QString UrlWithDestination(const QString &path, const QString &destination)
{
    return QStringLiteral("file://") + path + QStringLiteral("#nameddest=") + destination;
}

} // namespace

class TestHelpLauncher : public QObject
{
    Q_OBJECT
private slots:
    // The rows differ in how a viewer is told the topic: Evince by an option before the file,
    // Okular and the browser by a fragment of the file URL, and a viewer without a known way by
    // nothing at all.
    void viewerCommandLine_data()
    {
        QTest::addColumn<QString>("desktopId");
        QTest::addColumn<QString>("programName");
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("windowName");
        // "{manual}" and "{url:Destination}" stand for the manual's path and its file URL.
        QTest::addColumn<QStringList>("arguments");
        // An empty window name stands for the main menu and leads to the same destination as the
        // main window in the next row.
        QTest::newRow("evince, main menu")
            << "org.gnome.Evince.desktop"
            << "evince"
            << "{program} %U"
            << "" << QStringList{"--named-dest=QuickStart", "{manual}"};
        QTest::newRow("evince, main window")
            << "org.gnome.Evince.desktop"
            << "evince"
            << "{program} %U"
            << "frmKRVLMain" << QStringList{"--named-dest=QuickStart", "{manual}"};
        QTest::newRow("evince, point counting")
            << "org.gnome.Evince.desktop"
            << "evince"
            << "{program} %U"
            << "frmPointCounting"
            << QStringList{"--named-dest=LoggingLogNewForPointCounting", "{manual}"};
        // Options from the Exec line keep their place. Only %U is replaced, here by the URL that
        // carries the destination, so no separate option is added.
        QTest::newRow("okular") << "org.kde.okular.desktop"
                                << "okular"
                                << "{program} --unique %U"
                                << "frmGoToPosition"
                                << QStringList{"--unique", "{url:StepperGoToPosition}"};
        QTest::newRow("browser") << "firefox-esr.desktop"
                                 << "firefox-esr"
                                 << "{program} %u"
                                 << "frmSlideConfigure" << QStringList{"{url:SlideConfigure}"};
        // The program started is flatpak, yet Evince's option is still expected. It has to stand
        // before "@@u", because flatpak takes what lies between "@@u" and "@@" as files to forward
        // into the sandbox.
        QTest::newRow("flatpak evince")
            << "org.gnome.Evince.desktop"
            << "flatpak"
            << "{program} run --branch=stable --command=evince org.gnome.Evince "
               "--file-forwarding @@u %U @@"
            << "frmConfirmDemoMode"
            << QStringList{"run",
                           "--branch=stable",
                           "--command=evince",
                           "org.gnome.Evince",
                           "--file-forwarding",
                           "--named-dest=DemoMode",
                           "@@u",
                           "{manual}",
                           "@@"};
        // The manual as installed has no destination table, so there is no page to hand over and
        // mupdf gets the path alone. The page tests below cover the same viewer with a table.
        QTest::newRow("unknown viewer") << "mupdf.desktop"
                                        << "mupdf"
                                        << "{program} %f"
                                        << "frmPointLogger" << QStringList{"{manual}"};
        // An Exec line without a file field code still has to open the manual, so the path is
        // appended after the last argument.
        QTest::newRow("no file field code") << "xpdf.desktop"
                                            << "xpdf"
                                            << "{program} -fullscreen"
                                            << "" << QStringList{"-fullscreen", "{manual}"};
        // %F becomes the path, %i and %c vanish without leaving empty arguments behind, and
        // "100%%" becomes "100%".
        QTest::newRow("other field codes dropped")
            << "qpdfview.desktop"
            << "qpdfview"
            << "{program} --unique %F %i %c 100%%"
            << "" << QStringList{"--unique", "{manual}", "100%"};
        // A file's kind does not depend on the case of its name.
        QTest::newRow("capital extension")
            << "org.gnome.Evince.desktop"
            << "evince"
            << "{program} %U"
            << "" << QStringList{"--named-dest=QuickStart", "{manual}"};
    }
    void viewerCommandLine()
    {
        QFETCH(QString, desktopId);
        QFETCH(QString, programName);
        QFETCH(QString, exec);
        QFETCH(QString, windowName);
        QFETCH(QStringList, arguments);
        TTempHome home;
        THelpFileReset reset;
        TRecordingDialogs dialogs;
        TDesktop desktop(home);
        const QString program = desktop.InstallViewer(desktopId, programName, exec);
        // The row's tag selects the file name, so renaming the "capital extension" row without
        // changing this comparison would quietly test the ordinary name again.
        const QString manual = desktop.InstallManual(QString::fromLatin1(QTest::currentDataTag()) ==
                                                             QLatin1String("capital extension")
                                                         ? QStringLiteral("KORVELLITEMANUAL.PDF")
                                                         : QStringLiteral("KorvelLiteManual.pdf"));
        // QFETCH made a local copy of the row, so it can be edited in place. For
        // "{url:SlideConfigure}", mid(5) drops "{url:" and chopped(1) drops the closing brace,
        // which leaves "SlideConfigure".
        for (QString &argument : arguments) {
            if (argument == QLatin1String("{manual}"))
                argument = manual;
            else if (argument.startsWith(QLatin1String("{url:")))
                argument = UrlWithDestination(manual, argument.mid(5).chopped(1));
        }

        KorvelLiteHelp(nullptr, windowName);

        // Comparing the texts first puts any unexpected message into the failure output, which
        // says more than a missing process start would.
        QCOMPARE(dialogs.Texts(), QStringList());
        // The count is checked before the entry is read: QCOMPARE leaves the function on failure,
        // so index 0 is not reached with an empty list.
        QCOMPARE(desktop.starter.started.size(), 1);
        QCOMPARE(desktop.starter.started[0].program, program);
        QCOMPARE(desktop.starter.started[0].arguments, arguments);
        // A PDF viewer is started without a working folder, unlike the desktop's handler for a
        // .chm file, which gets the help file's folder.
        QCOMPARE(desktop.starter.started[0].workingFolder, QString());
    }

    // A viewer that takes no named destination but a page is given the page of the topic, as
    // the manual's destination table has it; a topic the table lacks opens the first page.
    void pageViewerOpensAtTheTopicsPage_data()
    {
        QTest::addColumn<QString>("desktopId");
        QTest::addColumn<QString>("programName");
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<bool>("withTable");
        // "{manual}" stands for the manual's path.
        QTest::addColumn<QStringList>("arguments");
        // The page is found in two steps: frmPointCounting leads to the destination
        // LoggingLogNewForPointCounting, and the test PDF has that on page 3. Zathura takes it as
        // an option before the file.
        QTest::newRow("zathura") << "org.pwmt.zathura.desktop"
                                 << "zathura"
                                 << "{program} %U"
                                 << "frmPointCounting" << true
                                 << QStringList{"--page=3", "{manual}"};
        QTest::newRow("zathura, main menu") << "org.pwmt.zathura.desktop"
                                            << "zathura"
                                            << "{program} %U"
                                            << "" << true << QStringList{"--page=1", "{manual}"};
        // mupdf takes the page as a bare argument after the file, so the order of the two matters.
        // SlideConfigure is on page 2.
        QTest::newRow("mupdf") << "mupdf.desktop"
                               << "mupdf"
                               << "{program} %f"
                               << "frmSlideConfigure" << true
                               << QStringList{"{manual}", "2"};
        // qpdfview takes the page as a suffix of the path, so both form one argument.
        QTest::newRow("qpdfview") << "qpdfview.desktop"
                                  << "qpdfview"
                                  << "{program} --unique %F"
                                  << "frmPointCounting" << true
                                  << QStringList{"--unique", "{manual}#3"};
        // frmGoToPosition leads to StepperGoToPosition, which is not among the three destinations
        // of the test PDF. The page option is then left out altogether instead of being given as
        // page 1.
        QTest::newRow("topic not in the manual")
            << "org.pwmt.zathura.desktop"
            << "zathura"
            << "{program} %U"
            << "frmGoToPosition" << true << QStringList{"{manual}"};
        QTest::newRow("manual without a table")
            << "mupdf.desktop"
            << "mupdf"
            << "{program} %f"
            << "frmPointCounting" << false << QStringList{"{manual}"};
    }
    void pageViewerOpensAtTheTopicsPage()
    {
        QFETCH(QString, desktopId);
        QFETCH(QString, programName);
        QFETCH(QString, exec);
        QFETCH(QString, windowName);
        QFETCH(bool, withTable);
        QFETCH(QStringList, arguments);
        TTempHome home;
        THelpFileReset reset;
        TRecordingDialogs dialogs;
        TDesktop desktop(home);
        const QString program = desktop.InstallViewer(desktopId, programName, exec);
        const QString manual = desktop.InstallManual();
        // Overwrites the installed manual at the same path, before the launcher reads it. The
        // argument true puts the destinations into a compressed object stream, so these rows also
        // depend on decompression.
        if (withTable)
            QVERIFY(WriteFileBytes(manual, ThreePagePdfWithDestinations(true)));
        // Replaces inside each string and not only whole elements, which "{manual}#3" needs.
        arguments.replaceInStrings(QStringLiteral("{manual}"), manual);

        KorvelLiteHelp(nullptr, windowName);

        QCOMPARE(dialogs.Texts(), QStringList());
        QCOMPARE(desktop.starter.started.size(), 1);
        QCOMPARE(desktop.starter.started[0].program, program);
        QCOMPARE(desktop.starter.started[0].arguments, arguments);
    }

    // The same three destinations are stored in both layouts that a PDF allows, and reading either
    // must give the same table.
    void destinationTable_data()
    {
        QTest::addColumn<bool>("inObjectStream");
        QTest::newRow("plain objects") << false;
        QTest::newRow("compressed object stream") << true;
    }
    void destinationTable()
    {
        QFETCH(bool, inObjectStream);
        // Pages count from 1. The comparison covers the whole hash, so an extra entry fails just
        // as a missing one does.
        const QHash<QString, int> expected{
            {"QuickStart", 1}, {"SlideConfigure", 2}, {"LoggingLogNewForPointCounting", 3}};
        QCOMPARE(PdfNamedDestinationPages(ThreePagePdfWithDestinations(inObjectStream)), expected);
    }

    // A damaged file gives fewer destinations, never a wrong page.
    void damagedDestinationTable_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        const QByteArray whole = ThreePagePdfWithDestinations(true);
        QTest::newRow("empty") << QByteArray();
        // The text looks like a catalog object but has nothing else of a PDF around it, and its
        // page tree reference points back to the object itself.
        QTest::newRow("not a PDF") << QByteArray("1 0 obj << /Type /Catalog /Pages 1 0 R >>");
        // The cuts run from near the start to 60 bytes before the end, so the data breaks off in
        // different structures. The row name carries the length, which tells at once which prefix
        // failed.
        for (const int cut : {40, 200, 400, 600, int(whole.size()) - 60})
            QTest::newRow(qPrintable(QStringLiteral("cut at %1").arg(cut))) << whole.left(cut);
        QByteArray corrupted = whole;
        // The search text is seven bytes long, so an offset of 12 hits the sixth byte of the
        // stream's data. XOR with a value other than zero is certain to change that byte.
        corrupted[corrupted.indexOf("stream\n") + 12] ^= 0x5a;
        QTest::newRow("corrupted stream") << corrupted;
        // Uses the plain layout because the edits below work on readable text. The strings
        // searched for must match what ThreePagePdfWithDestinations writes, since replace()
        // changes nothing when it finds no match. A reader that follows the altered Kids entries
        // without keeping track would not come to an end.
        QByteArray looping = ThreePagePdfWithDestinations(false);
        looping.replace("/Kids [6 0 R 7 0 R]", "/Kids [5 0 R 6 0 R]");
        looping.replace("/Kids [11 0 R 12 0 R]", "/Kids [2 0 R 11 0 R]");
        QTest::newRow("trees that loop") << looping;
    }
    void damagedDestinationTable()
    {
        QFETCH(QByteArray, pdf);
        const QHash<QString, int> pages{
            {"QuickStart", 1}, {"SlideConfigure", 2}, {"LoggingLogNewForPointCounting", 3}};
        const QHash<QString, int> found = PdfNamedDestinationPages(pdf);
        // Only the entries found are checked, so an incomplete or empty table passes. An invented
        // name with a page of 1 or more fails too, because value() gives 0 for a key that is not
        // in the hash.
        for (auto entry = found.cbegin(); entry != found.cend(); ++entry)
            QCOMPARE(entry.value(), pages.value(entry.key()));
    }

    // A window name without a topic gives a notice, and the manual still opens afterwards.
    void unknownWindowOpensTheIndex()
    {
        TTempHome home;
        THelpFileReset reset;
        TRecordingDialogs dialogs;
        TDesktop desktop(home);
        desktop.InstallViewer("org.gnome.Evince.desktop", "evince", "{program} %U");
        const QString manual = desktop.InstallManual();

        KorvelLiteHelp(nullptr, QStringLiteral("frmSpecifyKeys"));

        QCOMPARE(dialogs.Texts(),
                 QStringList{"There is no specific help available for frmSpecifyKeys; if you "
                             "think there should be, please contact " KORVEL_SUPPORT_EMAIL
                             " or consult the website (" KORVEL_WEB_SITE
                             ") to find out if this has already been requested.\nHelp will now "
                             "open at the index page."});
        // This is a notice and not a failure, hence mtInformation; the texts for real problems are
        // expected as mtPlain.
        QCOMPARE(dialogs.messages[0].type, TMsgDlgType::mtInformation);
        QCOMPARE(desktop.starter.started.size(), 1);
        // The path stands alone although Evince could take a destination: no "--named-dest" is
        // passed when the topic is unknown.
        QCOMPARE(desktop.starter.started[0].arguments, QStringList{manual});
    }

    void namesCompareExactly()
    {
        // Starts as true so that the first call has to clear it; the next call then has to set it
        // again.
        bool known = true;
        QCOMPARE(NamedDestinationFor(QStringLiteral("frmpointcounting"), known), QString());
        QVERIFY(!known);
        // A name of blanks only counts as no name and leads to the main menu's topic.
        QCOMPARE(NamedDestinationFor(QStringLiteral("  "), known), QStringLiteral("QuickStart"));
        QVERIFY(known);
        QCOMPARE(NamedDestinationFor(QStringLiteral("frmCalibrateStepper"), known),
                 QStringLiteral("StepperConfigure"));
        QCOMPARE(NamedDestinationFor(QStringLiteral("frmShowPoints"), known),
                 QStringLiteral("SlideShowPoints"));
        // The lookup is exact, so this spelling has to stay the same here and in the lookup;
        // correcting it on one side only would lose the topic.
        QCOMPARE(NamedDestinationFor(QStringLiteral("frmCoordnateSystem"), known),
                 QStringLiteral("LoggingLogNew"));
    }

    // Each row ends in one message and no opened manual. The first three are stopped before a
    // process is started, the last one by the start itself.
    void problemsEndInAMessage_data()
    {
        QTest::addColumn<QString>("helpFile");
        QTest::addColumn<bool>("withViewer");
        QTest::addColumn<bool>("startSucceeds");
        // "{h}" stands for the help file's path.
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown extension")
            << "Help/KorvelLiteManual.txt" << true << true << "Unknown help file extension: {h}";
        QTest::newRow("no extension")
            << "Help/KorvelLiteManual" << true << true << "Unknown help file extension: {h}";
        QTest::newRow("missing manual")
            << "Help/Absent.pdf" << true << true
            << "KorvelLite expects to find its Help file at {h}\n but this file does not exist. "
               "Please download a new help file from the website (" KORVEL_WEB_SITE
               ") or e-mail us for assistance (" KORVEL_SUPPORT_EMAIL ").";
        // The file is in place here, so the message reports the failed start and names the path
        // that was tried.
        QTest::newRow("viewer does not start")
            << "Help/KorvelLiteManual.pdf" << true << false
            << "Failed to show help file. Looking for file:\n{h}\nError: Unspecified error return "
               "from ShellExecute";
    }
    void problemsEndInAMessage()
    {
        QFETCH(QString, helpFile);
        QFETCH(bool, withViewer);
        QFETCH(bool, startSucceeds);
        QFETCH(QString, message);
        TTempHome home;
        THelpFileReset reset;
        TRecordingDialogs dialogs;
        TDesktop desktop(home);
        if (withViewer)
            desktop.InstallViewer("org.gnome.Evince.desktop", "evince", "{program} %U");
        desktop.starter.startSucceeds = startSucceeds;
        desktop.InstallManual();
        const QString path = home.Path() + QLatin1Char('/') + helpFile;
        // Comes after InstallManual so that the row's path is the one in force when help is
        // called.
        SetApplicationHelpFile(path);

        KorvelLiteHelp(nullptr, QStringLiteral("frmPointCounting"));

        // replace() edits the fetched copy in place and returns it, so the list holds the finished
        // text.
        QCOMPARE(dialogs.Texts(), QStringList{message.replace(QStringLiteral("{h}"), path)});
        QCOMPARE(dialogs.messages[0].type, TMsgDlgType::mtPlain);
        // The fake starter records an attempt even when it reports failure. Hence one entry for
        // the row whose start fails, and none where the problem is found earlier.
        QCOMPARE(desktop.starter.started.size(), startSucceeds ? 0 : 1);
    }

    // A default viewer that is named but not installed counts as no viewer: the manual goes to
    // xdg-open, and no message is shown at that point.
    void noViewerAsksForTheDocumentAndItsName()
    {
        TTempHome home;
        THelpFileReset reset;
        TRecordingDialogs dialogs;
        TDesktop desktop(home);
        // The desktop names a default viewer whose program is not installed.
        desktop.InstallDesktopFile("gone.desktop", "/nowhere/gone %U");
        // The answer ends in a newline, as a command's output does, so the launcher has to trim it
        // before it looks up the desktop file.
        desktop.starter.queryOutputs.insert(pdfQuery, "gone.desktop\n");
        desktop.InstallManual();
        KorvelLiteHelp(nullptr, QString());
        // The same query is expected twice, so the first useless answer does not end the search.
        // The outer parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the comma inside the braces.
        QCOMPARE(desktop.starter.queries, (QStringList{pdfQuery, pdfQuery}));
        QCOMPARE(dialogs.messages.size(), 0);
        QCOMPARE(desktop.starter.started.size(), 1);
        QCOMPARE(desktop.starter.started[0].program, QStringLiteral("xdg-open"));
    }

    // Without a PDF viewer of its own the desktop's handler is given the manual; the user hears
    // of it only when nothing opens it, and is told where the manual is.
    void noViewerOpensWithTheDesktop_data()
    {
        QTest::addColumn<bool>("handlerStarts");
        QTest::addColumn<int>("handlerExit");
        QTest::addColumn<bool>("told");
        QTest::newRow("handler opens it") << true << 0 << false;
        QTest::newRow("nothing takes a PDF") << true << 3 << true;
        QTest::newRow("handler fails") << true << 4 << true;
        // The exit code has no effect in this row, because a handler that did not start never
        // reports an end.
        QTest::newRow("no handler installed") << false << 0 << true;
    }
    void noViewerOpensWithTheDesktop()
    {
        QFETCH(bool, handlerStarts);
        QFETCH(int, handlerExit);
        QFETCH(bool, told);
        TTempHome home;
        THelpFileReset reset;
        TRecordingDialogs dialogs;
        TDesktop desktop(home);
        // Decides whether xdg-open starts. It is set before the help call, which makes the
        // attempt.
        desktop.starter.startSucceeds = handlerStarts;
        const QString manual = desktop.InstallManual();

        KorvelLiteHelp(nullptr, QStringLiteral("frmPointCounting"));

        QCOMPARE(desktop.starter.started.size(), 1);
        QCOMPARE(desktop.starter.started[0].program, QStringLiteral("xdg-open"));
        QCOMPARE(desktop.starter.started[0].arguments, QStringList{manual});
        // A started handler can still fail later, so nothing may be shown yet. The test then plays
        // the end of the process by calling the recorded callback with the row's exit code. When
        // the start itself fails, the message has to be there as soon as KorvelLiteHelp returns.
        if (handlerStarts) {
            QCOMPARE(dialogs.Texts(), QStringList());
            QVERIFY(desktop.starter.started[0].finished);
            desktop.starter.started[0].finished(handlerExit);
        }
        // The manual's path follows on a line of its own, so the user can open the file by hand.
        const QString message = QStringLiteral(
            "There does not appear to be a default PDF viewer on this computer. Please either "
            "install Acrobat Reader (free download from Adobe) or ask VNT for a Windows help "
            "file.\n") + manual;
        QCOMPARE(dialogs.Texts(), told ? QStringList{message} : QStringList());
        if (told)
            QCOMPARE(dialogs.messages[0].type, TMsgDlgType::mtPlain);
    }

    // A relative help file has to be made absolute before it is handed over, whether as a path or
    // within a URL, so that it does not depend on the folder the viewer runs in.
    void relativeHelpFileReachesTheViewerWhole_data()
    {
        QTest::addColumn<QString>("helpFile");
        QTest::addColumn<QString>("desktopId");
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("program");
        // "{abs}" stands for the help file's absolute path, "{url}" for its file URL with the
        // main menu's destination.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("workingFolder");
        QTest::newRow("evince") << "Help/KorvelLiteManual.pdf"
                                << "org.gnome.Evince.desktop"
                                << "{program} %U"
                                << "evince" << QStringList{"--named-dest=QuickStart", "{abs}"}
                                << "";
        QTest::newRow("okular") << "Help/KorvelLiteManual.pdf"
                                << "org.kde.okular.desktop"
                                << "{program} %U"
                                << "okular" << QStringList{"{url}"} << "";
        // Passed on as it stands, this name would look like an option to the viewer. The absolute
        // path begins with a slash and cannot be mistaken for one.
        QTest::newRow("name like an option") << "-KorvelLiteManual.pdf"
                                             << "mupdf.desktop"
                                             << "{program} %f"
                                             << "mupdf" << QStringList{"{abs}"} << "";
        // A .chm file goes to xdg-open although Evince's desktop file is installed, with the help
        // file's own folder as working folder.
        QTest::newRow("windows help file") << "Help/KorvelLite.chm"
                                           << "org.gnome.Evince.desktop"
                                           << "{program} %U"
                                           << "xdg-open" << QStringList{"{abs}"} << "Help";
    }
    void relativeHelpFileReachesTheViewerWhole()
    {
        QFETCH(QString, helpFile);
        QFETCH(QString, desktopId);
        QFETCH(QString, exec);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, workingFolder);
        TTempHome home;
        THelpFileReset reset;
        TRecordingDialogs dialogs;
        TDesktop desktop(home);
        // The program column serves twice: as the name of the viewer to install and as the program
        // expected to start.
        const QString viewer = desktop.InstallViewer(desktopId, program, exec);
        const QString absolute = home.Path() + QLatin1Char('/') + helpFile;
        // The .chm row gets the same PDF bytes and is still expected at xdg-open, so the extension
        // decides and not the content.
        QVERIFY(WriteFileBytes(absolute, "%PDF-1.4\n%%EOF\n"));
        // The relative path resolves against the current folder, so that must be the home before
        // help is called.
        TWorkingFolder inHome(home.Path());
        SetApplicationHelpFile(helpFile);
        for (QString &argument : arguments) {
            if (argument == QLatin1String("{abs}"))
                argument = absolute;
            else if (argument == QLatin1String("{url}"))
                argument = UrlWithDestination(absolute, QStringLiteral("QuickStart"));
        }

        KorvelLiteHelp(nullptr, QString());

        QCOMPARE(dialogs.Texts(), QStringList());
        QCOMPARE(desktop.starter.started.size(), 1);
        // A viewer is started by the full path that InstallViewer returned, while xdg-open is
        // started by its bare name.
        QCOMPARE(desktop.starter.started[0].program,
                 program == QLatin1String("xdg-open") ? program : viewer);
        QCOMPARE(desktop.starter.started[0].arguments, arguments);
        QCOMPARE(desktop.starter.started[0].workingFolder,
                 workingFolder.isEmpty() ? QString()
                                         : home.Path() + QLatin1Char('/') + workingFolder);
    }

    // The window name has a topic, but only the path is passed on: the handler for .chm files gets
    // no destination.
    void windowsHelpFileOpensWithTheDesktop()
    {
        TTempHome home;
        THelpFileReset reset;
        TRecordingDialogs dialogs;
        TDesktop desktop(home);
        const QString manual = desktop.InstallManual(QStringLiteral("KorvelLite.chm"));
        KorvelLiteHelp(nullptr, QStringLiteral("frmPointCounting"));
        QCOMPARE(dialogs.Texts(), QStringList());
        QCOMPARE(desktop.starter.started.size(), 1);
        QCOMPARE(desktop.starter.started[0].program, QStringLiteral("xdg-open"));
        QCOMPARE(desktop.starter.started[0].arguments, QStringList{manual});
        QCOMPARE(desktop.starter.started[0].workingFolder, home.Path() + QStringLiteral("/Help"));
    }

    // The first lookup finds nothing and the second one, after the installation, finds the viewer,
    // so an empty result must not be remembered between calls.
    void findDefaultViewer()
    {
        TTempHome home;
        TDesktop desktop(home);
        QCOMPARE(FindDefaultViewer(QStringLiteral("manual.pdf")), QString());
        const QString program =
            desktop.InstallViewer("org.gnome.Evince.desktop", "evince", "{program} %U");
        QCOMPARE(FindDefaultViewer(QStringLiteral("manual.pdf")), program);
    }

    // Checks the order of precedence: the built-in default applies until the registry has a
    // Help_File value, and a path set by SetApplicationHelpFile wins over both.
    void helpFileSetting()
    {
        TTempHome home;
        THelpFileReset reset;
        QVERIFY(DefaultHelpFile().endsWith(QStringLiteral("/Help/KorvelLiteManual.pdf")));
        QCOMPARE(ApplicationHelpFile(), DefaultHelpFile());
        {
            // The block ends the registry object's life before the setting is read back. The
            // default was already asked for above, so that earlier answer must not be kept.
            TRegistry registry;
            QVERIFY(registry.OpenKey(QStringLiteral("\\Software\\KorvelLite"), true));
            registry.WriteString(QStringLiteral("Help_File"), QStringLiteral("/opt/manual.pdf"));
        }
        QCOMPARE(ApplicationHelpFile(), QStringLiteral("/opt/manual.pdf"));
        SetApplicationHelpFile(QStringLiteral("/srv/other.pdf"));
        QCOMPARE(ApplicationHelpFile(), QStringLiteral("/srv/other.pdf"));
    }

    void splitExecValue_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("plain") << "evince %U" << QStringList{"evince", "%U"};
        // Without the C++ escapes the title reads "a \"b\"": the outer quotes hold the words
        // together, and a backslash before a quote makes it part of the argument.
        QTest::newRow("quoted program")
            << "\"/opt/My Viewer/view\" --title \"a \\\"b\\\"\" %f"
            << QStringList{"/opt/My Viewer/view", "--title", "a \"b\"", "%f"};
        // A run of blanks separates once, and blanks at either end give no empty argument. Only an
        // explicit pair of quotes does, as the next row shows.
        QTest::newRow("repeated blanks") << "  view   -x  " << QStringList{"view", "-x"};
        QTest::newRow("empty quoted argument") << "view \"\"" << QStringList{"view", ""};
    }
    void splitExecValue()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, arguments);
        QCOMPARE(DesktopShell::SplitExecValue(exec), arguments);
    }

    // In a desktop file \s stands for a space. The quotes around the path keep that space from
    // splitting the program name, so two arguments result and not three.
    void desktopFileEscapes()
    {
        TTempHome home;
        TDesktop desktop(home);
        desktop.InstallDesktopFile("spaced.desktop", "\"/opt/PDF\\sTools/view\" %U");
        TDesktopApplication application;
        QVERIFY(DesktopShell::ReadDesktopApplication(
            DesktopShell::DesktopFileFor(QStringLiteral("spaced.desktop")), application));
        QCOMPARE(application.exec, (QStringList{"/opt/PDF Tools/view", "%U"}));
    }

    void shellExecuteErrorText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "The operating system is out of memory or resources.";
        QTest::newRow("2") << 2 << "The specified file was not found.";
        QTest::newRow("31") << 31
                            << "There is no application associated with the given file name "
                               "extension. This error will also be returned if you attempt to "
                               "print a file that is not printable.";
        QTest::newRow("32") << 32 << "The specified DLL was not found.";
        // Code 4 has no text of its own and falls back to the general one, which is also the text
        // expected above when a viewer does not start.
        QTest::newRow("other") << 4 << "Unspecified error return from ShellExecute";
    }
    void shellExecuteErrorText()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(ShellExecuteErrorText(code), text);
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestHelpLauncher)
#include "tst_HelpLauncher.moc"
