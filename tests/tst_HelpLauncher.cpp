#include "DesktopShell.h"
#include "FakeDesktop.h"
#include "KorvelLiteLib.h"
#include "RecordingDialogs.h"
#include "RecordingProcessStarter.h"
#include "Registry.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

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
    void viewerCommandLine_data()
    {
        QTest::addColumn<QString>("desktopId");
        QTest::addColumn<QString>("programName");
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("windowName");
        // "{manual}" and "{url:Destination}" stand for the manual's path and its file URL.
        QTest::addColumn<QStringList>("arguments");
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
        QTest::newRow("okular") << "org.kde.okular.desktop"
                                << "okular"
                                << "{program} --unique %U"
                                << "frmGoToPosition"
                                << QStringList{"--unique", "{url:StepperGoToPosition}"};
        QTest::newRow("browser") << "firefox-esr.desktop"
                                 << "firefox-esr"
                                 << "{program} %u"
                                 << "frmSlideConfigure" << QStringList{"{url:SlideConfigure}"};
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
        QTest::newRow("unknown viewer") << "mupdf.desktop"
                                        << "mupdf"
                                        << "{program} %f"
                                        << "frmPointLogger" << QStringList{"{manual}"};
        QTest::newRow("no file field code") << "xpdf.desktop"
                                            << "xpdf"
                                            << "{program} -fullscreen"
                                            << "" << QStringList{"-fullscreen", "{manual}"};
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
        const QString manual = desktop.InstallManual(QString::fromLatin1(QTest::currentDataTag()) ==
                                                             QLatin1String("capital extension")
                                                         ? QStringLiteral("KORVELLITEMANUAL.PDF")
                                                         : QStringLiteral("KorvelLiteManual.pdf"));
        for (QString &argument : arguments) {
            if (argument == QLatin1String("{manual}"))
                argument = manual;
            else if (argument.startsWith(QLatin1String("{url:")))
                argument = UrlWithDestination(manual, argument.mid(5).chopped(1));
        }

        KorvelLiteHelp(nullptr, windowName);

        QCOMPARE(dialogs.Texts(), QStringList());
        QCOMPARE(desktop.starter.started.size(), 1);
        QCOMPARE(desktop.starter.started[0].program, program);
        QCOMPARE(desktop.starter.started[0].arguments, arguments);
        QCOMPARE(desktop.starter.started[0].workingFolder, QString());
    }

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
        QCOMPARE(dialogs.messages[0].type, TMsgDlgType::mtInformation);
        QCOMPARE(desktop.starter.started.size(), 1);
        QCOMPARE(desktop.starter.started[0].arguments, QStringList{manual});
    }

    void namesCompareExactly()
    {
        bool known = true;
        QCOMPARE(NamedDestinationFor(QStringLiteral("frmpointcounting"), known), QString());
        QVERIFY(!known);
        QCOMPARE(NamedDestinationFor(QStringLiteral("  "), known), QStringLiteral("QuickStart"));
        QVERIFY(known);
        QCOMPARE(NamedDestinationFor(QStringLiteral("frmCalibrateStepper"), known),
                 QStringLiteral("StepperConfigure"));
        QCOMPARE(NamedDestinationFor(QStringLiteral("frmShowPoints"), known),
                 QStringLiteral("SlideShowPoints"));
        QCOMPARE(NamedDestinationFor(QStringLiteral("frmCoordnateSystem"), known),
                 QStringLiteral("LoggingLogNew"));
    }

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
        QTest::newRow("no viewer")
            << "Help/KorvelLiteManual.pdf" << false << true
            << "There does not appear to be a default PDF viewer on this computer. Please either "
               "install Acrobat Reader (free download from Adobe) or ask VNT for a Windows help "
               "file.";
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
        SetApplicationHelpFile(path);

        KorvelLiteHelp(nullptr, QStringLiteral("frmPointCounting"));

        QCOMPARE(dialogs.Texts(), QStringList{message.replace(QStringLiteral("{h}"), path)});
        QCOMPARE(dialogs.messages[0].type, TMsgDlgType::mtPlain);
        QCOMPARE(desktop.starter.started.size(), startSucceeds ? 0 : 1);
    }

    void noViewerAsksForTheDocumentAndItsName()
    {
        TTempHome home;
        THelpFileReset reset;
        TRecordingDialogs dialogs;
        TDesktop desktop(home);
        // The desktop names a default viewer whose program is not installed.
        desktop.InstallDesktopFile("gone.desktop", "/nowhere/gone %U");
        desktop.starter.queryOutputs.insert(pdfQuery, "gone.desktop\n");
        desktop.InstallManual();
        KorvelLiteHelp(nullptr, QString());
        QCOMPARE(desktop.starter.queries, (QStringList{pdfQuery, pdfQuery}));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(desktop.starter.started.isEmpty());
    }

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
        QTest::newRow("name like an option") << "-KorvelLiteManual.pdf"
                                             << "mupdf.desktop"
                                             << "{program} %f"
                                             << "mupdf" << QStringList{"{abs}"} << "";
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
        const QString viewer = desktop.InstallViewer(desktopId, program, exec);
        const QString absolute = home.Path() + QLatin1Char('/') + helpFile;
        QVERIFY(WriteFileBytes(absolute, "%PDF-1.4\n%%EOF\n"));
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
        QCOMPARE(desktop.starter.started[0].program,
                 program == QLatin1String("xdg-open") ? program : viewer);
        QCOMPARE(desktop.starter.started[0].arguments, arguments);
        QCOMPARE(desktop.starter.started[0].workingFolder,
                 workingFolder.isEmpty() ? QString()
                                         : home.Path() + QLatin1Char('/') + workingFolder);
    }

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

    void findDefaultViewer()
    {
        TTempHome home;
        TDesktop desktop(home);
        QCOMPARE(FindDefaultViewer(QStringLiteral("manual.pdf")), QString());
        const QString program =
            desktop.InstallViewer("org.gnome.Evince.desktop", "evince", "{program} %U");
        QCOMPARE(FindDefaultViewer(QStringLiteral("manual.pdf")), program);
    }

    void helpFileSetting()
    {
        TTempHome home;
        THelpFileReset reset;
        QVERIFY(DefaultHelpFile().endsWith(QStringLiteral("/Help/KorvelLiteManual.pdf")));
        QCOMPARE(ApplicationHelpFile(), DefaultHelpFile());
        {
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
        QTest::newRow("quoted program")
            << "\"/opt/My Viewer/view\" --title \"a \\\"b\\\"\" %f"
            << QStringList{"/opt/My Viewer/view", "--title", "a \"b\"", "%f"};
        QTest::newRow("repeated blanks") << "  view   -x  " << QStringList{"view", "-x"};
        QTest::newRow("empty quoted argument") << "view \"\"" << QStringList{"view", ""};
    }
    void splitExecValue()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, arguments);
        QCOMPARE(DesktopShell::SplitExecValue(exec), arguments);
    }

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
        QTest::newRow("other") << 4 << "Unspecified error return from ShellExecute";
    }
    void shellExecuteErrorText()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(ShellExecuteErrorText(code), text);
    }
};

QTEST_GUILESS_MAIN(TestHelpLauncher)
#include "tst_HelpLauncher.moc"
