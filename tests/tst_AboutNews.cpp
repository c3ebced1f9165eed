// The about boxes, the news window and the demonstration confirmation: what they show, the
// support report on the clipboard, the mail links handed to the desktop, the news search.

#include "AboutKorvel.h"
#include "AboutVNT.h"
#include "ConfirmDemoMode.h"
#include "KORlibUtils.h"
#include "KorvelLiteLib.h"
#include "KorvelNews.h"
#include "RecordingDialogs.h"
#include "RecordingProcessStarter.h"
#include "Registry.h"
#include "SlideOnStage.h"
#include "SystemInfo.h"
#include "TestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <memory>

namespace {

// Handed to the about box by ShowAboutKorvel and expected back after "Compiled as: "; no test here
// opens a file of that name.
const QString kVersionName = QStringLiteral("/opt/korvel/bin/KorvelLite");

// Shows window and gives it width, once the window has taken it.
bool ShowWithWidth(QWidget &window, int width)
{
    window.show();
    window.resize(width, window.height());
    // The window system may apply a resize later, so the width is polled. Handling the pending
    // events afterwards lets the layout settle before a caller measures the buttons.
    const bool resized = QTest::qWaitFor([&] { return window.width() == width; });
    QApplication::processEvents();
    return resized;
}

void WriteRegistryValue(const QString &key, const QString &name, const QString &value)
{
    TRegistry registry;
    // A failed QVERIFY returns from this helper alone; the calling test carries on but is already
    // marked as failed.
    QVERIFY(registry.OpenKey(key, true));
    registry.WriteString(name, value);
}

QString LabelText(const QWidget &window, const char *name)
{
    const auto *label = window.findChild<QLabel *>(QString::fromLatin1(name));
    // A label that is not found gives a text with its name, so the caller's comparison fails
    // readably instead of following a null pointer.
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

void Click(const QWidget &window, const char *name)
{
    auto *button = window.findChild<QPushButton *>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    // click() runs the connected handlers before it returns, so a test can check their effects on
    // the next line. A disabled button would ignore it.
    button->click();
}

// The lines that follow the first line equal to heading, up to the next blank line.
QStringList LinesAfter(const QStringList &lines, const QString &heading)
{
    // The heading has to be the entire line, colon included; a line that merely contains it is
    // passed over.
    const int start = int(lines.indexOf(heading));
    if (start < 0)
        return {QStringLiteral("<no heading %1>").arg(heading)};
    QStringList section;
    // Neither the heading nor the closing blank line is part of the result, and the end of the
    // list closes a section too. For the lines "A:", "x", "y", "", "z" the heading "A:" gives "x"
    // and "y".
    for (int i = start + 1; i < lines.size() && !lines.at(i).isEmpty(); ++i)
        section << lines.at(i);
    return section;
}

// The mail link's parts: the address, and the subject and body decoded.
struct TMailLink
{
    QString address;
    QString subject;
    QString body;
    QString raw;
};

TMailLink ParseMailLink(const QString &url)
{
    TMailLink link;
    link.raw = url;
    // Strict parsing does not repair a badly encoded link: it makes the whole URL invalid, so the
    // parts come out empty and the comparisons fail.
    const QUrl parsed(url, QUrl::StrictMode);
    link.address = parsed.path();
    // The query is split at "&" and "=" while still encoded, and the values are decoded
    // afterwards. An encoded "&" inside the report therefore stays in the body instead of starting
    // a new field.
    const QUrlQuery query(parsed);
    link.subject = query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded);
    link.body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    return link;
}

} // namespace

// Tests of windows that need a slide call MakeRig first; the others create just the recorders they
// use. Both members are pointers so that a test can choose the simulator's options, and cleanup
// drops them before the next test starts.
class TestAboutNews : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TSlideOnStage> rig;
    std::unique_ptr<TRecordingProcessStarter> starter;

    void MakeRig(const TStageSimOptions &options = {})
    {
        // The old rig, if there were one, would be destroyed only after the new one exists;
        // cleanup has emptied the pointer by then, so two rigs do not compete for port 1.
        rig = std::make_unique<TSlideOnStage>(options);
        rig->MakeSlide();
        starter = std::make_unique<TRecordingProcessStarter>();
    }
    // The about box of the slide on the simulated stage, shown.
    std::unique_ptr<TfrmAboutKorvel> ShowAboutKorvel(TMicroscopeSlide *slide)
    {
        auto about = std::make_unique<TfrmAboutKorvel>();
        // SetUp comes before show because the box collects its texts and values for that slide as
        // it appears. The caller owns the box and has to release it before the rig, which owns the
        // slide; a local variable in the test does that.
        about->SetUp(slide, QStringLiteral("ignored product name"), kVersionName);
        about->show();
        return about;
    }
    QString StartedMailLink() const
    {
        // Exactly one start of xdg-open with exactly one argument counts as a mail link. Anything
        // else is returned as a text in angle brackets, so that the caller's comparison fails and
        // shows what was started instead.
        if (starter->started.size() != 1)
            return QStringLiteral("<%1 programs started>").arg(starter->started.size());
        const TStartedProcess &started = starter->started.first();
        if (started.program != QLatin1String("xdg-open") || started.arguments.size() != 1)
            return QStringLiteral("<%1 %2>").arg(started.program, started.arguments.join(' '));
        return started.arguments.first();
    }

private slots:
    void cleanup()
    {
        // Qt Test calls this after each test function, failed ones included. Resetting a pointer
        // that the test left empty does nothing.
        starter.reset();
        rig.reset();
    }

    // --- The product's about box --------------------------------------------------------

    void aboutBoxNamesTheProgramTheSystemAndTheStepper()
    {
        MakeRig();
        auto about = ShowAboutKorvel(rig->slide.get());
        QCOMPARE(about->windowTitle(), QStringLiteral("About KorvelLite"));
        // The product name handed to SetUp is "ignored product name", so this also shows that the
        // label does not take its text from that argument.
        QCOMPARE(LabelText(*about, "lblProductName"), QStringLiteral("KorvelLite"));
        QCOMPARE(LabelText(*about, "lblVersion"), QStringLiteral("Version  V2.51"));
        // The system and user names are asked for at run time, so the test does not depend on the
        // machine it runs on.
        QCOMPARE(LabelText(*about, "lblOpSys"),
                 QStringLiteral("Operating System: ") + SystemInfo::OperatingSystemName());
        QCOMPARE(LabelText(*about, "lblStepperSerialNumber"),
                 QStringLiteral("Stepper Serial Number = 456789 (0042) is attached to port 1"));
        QCOMPARE(LabelText(*about, "lblCurrentUser"),
                 QStringLiteral("Current user: ") + GetCurrentUserName());
        QCOMPARE(LabelText(*about, "lblCompiledAs"),
                 QStringLiteral("Compiled as: ") + kVersionName);
        QVERIFY(rig->dialogs.messages.isEmpty());
    }

    void aboutBoxSaysWhenNoStepperAnswers()
    {
        TStageSimOptions silent;
        // The option has to be set before MakeRig, because the rig starts the simulator and the
        // stage in its constructor.
        silent.silent = true;
        MakeRig(silent);
        auto about = ShowAboutKorvel(rig->slide.get());
        QCOMPARE(LabelText(*about, "lblStepperSerialNumber"),
                 QStringLiteral("No Stepper detected on comms port(s)"));
    }

    void aboutBoxWithoutAStageSaysSoAndItsReportStillComes()
    {
        MakeRig();
        // The slide loses its stage just while the box is being shown, which is when the label and
        // the two value lists are filled. The pointer is put back at once, so the slide is
        // complete again for the rest of the test and for its own destruction.
        rig->slide->steppingStage = nullptr;
        auto about = ShowAboutKorvel(rig->slide.get());
        rig->slide->steppingStage = rig->stage.get();
        QCOMPARE(LabelText(*about, "lblStepperSerialNumber"),
                 QStringLiteral("Stepper Serial Number: stepper object has not been created."));
        QCOMPARE(about->stStageValues, QStringList{"Failed to ReportCurrentStepperValues"});
        QCOMPARE(about->mScopeSlideValues, QStringList{"Failed to ReportCurrentSlideValues"});

        // With the slide gone from the box, the report made at the button press fails as well. The
        // three expected lines are thus the stepper failure from the press, then the stepper and
        // slide failures kept from the showing.
        about->mscopeSlide = nullptr;
        Click(*about, "btnCopyToClipboard");
        const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
        QCOMPARE(LinesAfter(lines, "Current Stepper Values:"),
                 (QStringList{"Failed to ReportCurrentStepperValues",
                              "Failed to ReportCurrentStepperValues",
                              "Failed to ReportCurrentSlideValues"}));
        QCOMPARE(rig->dialogs.Texts(), QStringList{"Saved to clipboard"});
    }

    // The report holds the stepper values twice: as they are when the button is pressed,
    // then as they were when the box was shown, followed by the slide's.
    void clipboardReportListsEverySectionInOrder()
    {
        MakeRig();
        // Stored before the box is made; the same value is expected twice below, under its
        // registry key and as the current help file.
        WriteRegistryValue("\\Software\\KorvelLite", "Help_File", "/manuals/Korvel Manual.pdf");
        StoreSharedValue("keyBackArrow", "37");
        auto about = ShowAboutKorvel(rig->slide.get());
        // Copies from the moment of showing, with x still at 0, to compare with the later part of
        // the report.
        const QStringList shownStage = about->stStageValues;
        const QStringList shownSlide = about->mScopeSlideValues;
        QVERIFY(shownStage.contains("x: 0"));
        // The move makes the two sets of stepper values differ. Without it the test could not tell
        // the values taken at the press from those kept since the showing.
        rig->stage->MoveTo(2000, 3000);

        Click(*about, "btnCopyToClipboard");
        QCOMPARE(rig->dialogs.messages.size(), 1);
        QCOMPARE(rig->dialogs.messages.first().type, TMsgDlgType::mtInformation);
        QCOMPARE(rig->dialogs.messages.first().text, QStringLiteral("Saved to clipboard"));

        const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
        QCOMPARE(lines.mid(0, 3),
                 (QStringList{"Current directory: " + QDir::currentPath(),
                              "Application name: " + QCoreApplication::applicationFilePath(),
                              "Personal folder: " + rig->home.DocumentsPath()}));
        QCOMPARE(lines.mid(4, 4),
                 (QStringList{"", "Current registry settings:", "", "key \\Software\\Korvel:"}));
        // Nothing in this test writes under this key and HOME is fresh, so the section consists of
        // the failure to open it.
        QCOMPARE(LinesAfter(lines, "key \\Software\\Korvel:"),
                 QStringList{"Error opening key \\Software\\Korvel"});
        // Other values may lie under the shared key, so this looks for one line, whereas the next
        // check compares the whole section.
        QVERIFY(LinesAfter(lines, "key \\Software\\KorvelShared:").contains("keyBackArrow\t37"));
        QCOMPARE(LinesAfter(lines, "key \\Software\\KorvelLite:"),
                 QStringList{"Help_File\t/manuals/Korvel Manual.pdf"});
        QCOMPARE(LinesAfter(lines, "Operating System settings:"),
                 (QStringList{"Operating System: " + SystemInfo::OperatingSystemName(),
                              "User: " + GetCurrentUserName(), "Compiled as: " + kVersionName,
                              "Personal folder: " + rig->home.DocumentsPath(),
                              "Current directory: " + QDir::currentPath()}));
        const QStringList application = LinesAfter(lines, "Application settings:");
        // These are the fixed lines at the start of the section; the list of loaded libraries
        // follows from index 6 and has a test of its own.
        QCOMPARE(application.mid(0, 6),
                 (QStringList{"Application name: " + QCoreApplication::applicationFilePath(),
                              "Application CurrentHelpFile: /manuals/Korvel Manual.pdf",
                              "Application HelpFile: " + DefaultHelpFile(),
                              "Application version: V2.51", "Application date: October 2009",
                              "Additional / third party files, DLLs, etc.:"}));
        // The expected lines are built from the user's locale as it is now, so the test holds
        // under a decimal comma as well as a decimal point.
        QCOMPARE(LinesAfter(lines, "Locale settings:"),
                 (QStringList{"Locale id (retrieved afresh) : " +
                                  QString::number(SystemInfo::LocaleId(SystemInfo::UserLocale())),
                              "Decimal separator: <<" +
                                  QString(SystemInfo::UserLocale().decimalPoint()) + ">>"}));
        QStringList stepperNow;
        // The stage has not moved since the button was pressed, so a report taken now equals the
        // one made then.
        rig->stage->ReportCurrentStepperValues(stepperNow);
        QVERIFY(stepperNow.contains("x: 2000"));
        // No blank line parts the three lists, so LinesAfter returns them as one section and their
        // order is checked along with their contents.
        QCOMPARE(LinesAfter(lines, "Current Stepper Values:"),
                 stepperNow + shownStage + shownSlide);
    }

    // The running program's own libraries stand in for the maker's folder of DLLs: each one
    // that is loaded, with its file's change date.
    void clipboardReportListsTheLoadedLibrariesWithTheirDates()
    {
        MakeRig();
        auto about = ShowAboutKorvel(rig->slide.get());
        Click(*about, "btnCopyToClipboard");
        const QStringList application =
            LinesAfter(QGuiApplication::clipboard()->text().split('\n'), "Application settings:");
        // Skips the six fixed lines that the section starts with, the last of which is the heading
        // of this list.
        const QStringList files = application.mid(6);
        // A library takes two lines, its path and its date, so the count has to be even, and four
        // lines mean at least two libraries.
        QVERIFY2(files.size() >= 4 && files.size() % 2 == 0, qPrintable(files.join('\n')));
        QString qtCore;
        for (int i = 0; i < files.size(); i += 2) {
            QVERIFY2(files.at(i).startsWith("File: /"), qPrintable(files.at(i)));
            // "File: " is six characters long, so "File: /usr/lib/x.so" leaves "/usr/lib/x.so".
            const QString path = files.at(i).mid(6);
            QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
            // The date is formatted here from the file itself with the user's locale, the same way
            // as the report is expected to do it.
            QCOMPARE(files.at(i + 1), "  ChangeDate: " + SystemInfo::FileDateTimeText(
                                                             QFileInfo(path).lastModified(),
                                                             SystemInfo::FormatSettingsFor(
                                                                 SystemInfo::UserLocale())));
            // Comparing the start of the name lets a version suffix follow, as in libQt6Core.so.6.
            // This is the one library a Qt 6 program is sure to have loaded, so its absence would
            // mean an incomplete list.
            if (QFileInfo(path).fileName().startsWith("libQt6Core.so"))
                qtCore = path;
        }
        QVERIFY2(!qtCore.isEmpty(), qPrintable(files.join('\n')));
    }

    // Registry values and paths may hold the characters that separate a link's fields, and
    // line breaks: the message must arrive as it was made.
    void supportMailCarriesTheReportWhateverItHolds()
    {
        MakeRig();
        // "&", "=", "#", "?" and "+" can have a meaning of their own in a link. The "%20" must
        // arrive as these three characters, not as a blank, which tells whether the percent sign
        // itself is encoded.
        const QString awkward = QStringLiteral("a&b=c#d?e+f%20g");
        WriteRegistryValue("\\Software\\Korvel", "Note", awkward + "\r\nsecond line");
        StoreSharedValue("keyBackArrow", "37");
        QTemporaryDir folder;
        const QString current = folder.path() + "/Thin & sections #2?";
        // The folder has to exist before TWorkingFolder can enter it. inFolder is declared after
        // the temporary folder and so destroyed first, which takes the process out of it before it
        // is deleted.
        QVERIFY(QDir().mkpath(current));
        TWorkingFolder inFolder(current);

        auto about = ShowAboutKorvel(rig->slide.get());
        Click(*about, "btnEmailVNT");
        const TMailLink link = ParseMailLink(StartedMailLink());
        QVERIFY2(link.raw.startsWith("mailto:" KORVEL_SUPPORT_EMAIL "?subject="),
                 qPrintable(link.raw));
        // One "?" starts the fields and one "&" parts subject from body. The registry value and
        // the folder name both hold further ones, so a higher count would mean that report text
        // went into the link unencoded.
        QCOMPARE(link.raw.count('?'), 1);
        QCOMPARE(link.raw.count('&'), 1);
        QVERIFY(!link.raw.contains('#') && !link.raw.contains(' ') && !link.raw.contains('\n'));
        QCOMPARE(link.address, QStringLiteral(KORVEL_SUPPORT_EMAIL));
        QCOMPARE(link.subject, QStringLiteral("From KORVEL installation "));

        // In the mail the parts are joined with "~", not with line breaks, so a registry value
        // that holds a line break stays within one item.
        const QStringList items = link.body.split('~');
        QCOMPARE(items.mid(0, 1), QStringList{"System information:"});
        // Items 2 to 6 are compared here; item 1 is not checked.
        QCOMPARE(items.mid(2, 5),
                 (QStringList{"", "Current registry settings:", "key \\Software\\Korvel:",
                              "Note\t" + awkward + "\r\nsecond line", ""}));
        QCOMPARE(items.at(7), QStringLiteral("key \\Software\\KorvelShared:"));
        // The values under one key share a single item and are parted by line breaks inside it,
        // hence the second split.
        QVERIFY(items.at(8).split("\r\n").contains("keyBackArrow\t37"));
        const int settings = int(items.indexOf("System and application settings:"));
        QCOMPARE(settings, 10);
        // With the heading at item 10, this covers items 11 to 14. The next comparison takes 18 to
        // 21, and items 15 to 17 are left unchecked.
        QCOMPARE(items.mid(settings + 1, 4),
                 (QStringList{"Operating System: " + SystemInfo::OperatingSystemName(),
                              "User: " + GetCurrentUserName(),
                              "Personal folder: " + rig->home.DocumentsPath(),
                              "Current directory: " + current}));
        QCOMPARE(items.mid(settings + 8, 4),
                 (QStringList{"Application version: V2.51", "Application date: October 2009", "",
                              "Current Stepper Values:"}));
        // Taken from item 22 to the end, so the mail has to close with the stepper values from the
        // showing; a slide section after them, as on the clipboard, would fail here.
        QCOMPARE(items.mid(settings + 12), about->stStageValues);
        QVERIFY(rig->dialogs.messages.isEmpty());
    }

    void aMailProgramThatCannotStartIsReported()
    {
        MakeRig();
        // The recorder now answers as if the program could not be started, and the box has to turn
        // that into an error message.
        starter->startSucceeds = false;
        auto about = ShowAboutKorvel(rig->slide.get());
        Click(*about, "btnEmailVNT");
        QCOMPARE(rig->dialogs.Texts(),
                 QStringList{"TfrmAboutKorvel.btnEmailVNTClick error: the mail program could not "
                             "be started (No such file or directory)"});
        // first() needs a message to be there; the comparison above has returned from the test
        // already if the list is not exactly one long.
        QCOMPARE(rig->dialogs.messages.first().type, TMsgDlgType::mtError);
    }

    // The about box's News button shows a news window of its own, modally, and discards it.
    void newsFromTheAboutBoxIsAWindowOfItsOwn()
    {
        MakeRig();
        auto about = ShowAboutKorvel(rig->slide.get());
        // A second news window beside the one the button opens; it has to stay hidden, which shows
        // that the button does not reach for an existing window.
        TfrmKorvelNews menuNews;
        QPointer<QDialog> shown;
        QString caption;
        // This handler stands in for the modal loop, so the test does not block. It shows the
        // dialog itself, because the news file is looked for and the caption set on showing, and
        // reads the caption while the dialog still exists.
        rig->dialogs.onExecModal = [&](QDialog *dialog) {
            shown = dialog;
            dialog->show();
            caption = dialog->windowTitle();
            return int(mrOk);
        };
        Click(*about, "btnNews");
        QCOMPARE(rig->dialogs.modalWindows.size(), 1);
        // A QPointer turns null when its object is destroyed. It would also be null if the handler
        // had not run, which the count above and the caption below rule out.
        QVERIFY(shown.isNull());
        QVERIFY(caption.startsWith("Korvel News"));
        QVERIFY(!menuNews.isVisible());
    }

    // --- The maker's about box -----------------------------------------------------------

    void makersBoxWritesToTheAddressItShows()
    {
        // This box needs no slide, so there is no rig; the starter goes into the member because
        // StartedMailLink reads it from there.
        starter = std::make_unique<TRecordingProcessStarter>();
        TRecordingDialogs dialogs;
        TfrmAboutVNT about;
        about.show();
        QCOMPARE(LabelText(about, "lblComment"),
                 QStringLiteral("Please contact VNT to report any\n problems or suggest any "
                                "improvements to \n this software. We welcome your feedback."));
        QCOMPARE(LabelText(about, "lblEmail"), QStringLiteral(KORVEL_SUPPORT_EMAIL));
        // Blanks are expected as %20, including the one that ends the subject.
        const QString expected =
            QStringLiteral("mailto:" KORVEL_SUPPORT_EMAIL "?subject=From%20KORVEL%20installation%20"
                           "&body=Message%20body%20text%20goes%20here");
        Click(about, "btnEmailVNT");
        QCOMPARE(StartedMailLink(), expected);

        // StartedMailLink accepts exactly one start; without this the double click would give "<2
        // programs started>".
        starter->started.clear();
        QTest::mouseDClick(about.findChild<QLabel *>("lblEmail"), Qt::LeftButton);
        QCOMPARE(StartedMailLink(), expected);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void makersBoxKeepsOKAtTheRightEdge()
    {
        TRecordingDialogs dialogs;
        TfrmAboutVNT about;
        QVERIFY(ShowWithWidth(about, 620));
        const auto *ok = about.findChild<QPushButton *>("btnOK");
        // QRect::right() is the last column inside the rectangle, one less than its outer edge. At
        // a width of 620 the button has to end in column 611: 620 - 611 - 1 = 8.
        QCOMPARE(about.width() - ok->geometry().right() - 1, 8);
        QVERIFY(ok->isDefault());
    }

    // --- The news window -----------------------------------------------------------------

    void newsFileIsLookedForInOrder_data()
    {
        QTest::addColumn<QStringList>("currentFiles");
        QTest::addColumn<QStringList>("dataFiles");
        QTest::addColumn<QString>("expected"); // "current/<name>" or "data/<name>"

        // Both folders hold the exact name here, and the current folder also has a file that fits
        // the pattern; the exact name in the current folder has to win.
        QTest::newRow("current folder first")
            << QStringList{"KorvelNews.txt", "KorvelNews2.txt"} << QStringList{"KorvelNews.txt"}
            << "current/KorvelNews.txt";
        // The current folder has just a pattern match, so an exact name in the data folder comes
        // before a pattern match in the current one.
        QTest::newRow("then the installation")
            << QStringList{"KorvelNews2.txt"} << QStringList{"KorvelNews.txt"}
            << "data/KorvelNews.txt";
        // news.txt and notes.txt do not fit the pattern, so neither folder offers the exact name
        // and the pattern decides.
        QTest::newRow("then the pattern in the current folder")
            << QStringList{"KorvelNews2.txt", "notes.txt"} << QStringList{"news.txt"}
            << "current/KorvelNews2.txt";
        // The files are written with B before A, so the order of creation would give the wrong
        // one.
        QTest::newRow("the first match by name")
            << QStringList{"KorvelNewsB.txt", "KorvelNewsA.txt"} << QStringList{}
            << "current/KorvelNewsA.txt";
    }
    void newsFileIsLookedForInOrder()
    {
        QFETCH(QStringList, currentFiles);
        QFETCH(QStringList, dataFiles);
        QFETCH(QString, expected);
        QTemporaryDir root;
        // Both folders are made even when a row puts no file in them, because the working folder
        // is set to one of them.
        QDir(root.path()).mkpath("current");
        QDir(root.path()).mkpath("data");
        // Each file says where it lies, in the files' own code page and line ends.
        for (const QString &name : currentFiles)
            QVERIFY(WriteFileBytes(root.filePath("current/" + name),
                                   "current/" + name.toLatin1() + "\r\nCalcite \xA7 quartz\r\n"));
        for (const QString &name : dataFiles)
            QVERIFY(WriteFileBytes(root.filePath("data/" + name),
                                   "data/" + name.toLatin1() + "\r\nCalcite \xA7 quartz\r\n"));
        TWorkingFolder inFolder(root.filePath("current"));
        TRecordingDialogs dialogs;
        TfrmKorvelNews news;
        // The list is replaced before show, which is when the file is looked for. Its first entry
        // does not exist and has to be passed over without a message.
        news.dataFolders = {root.filePath("missing"), root.filePath("data")};
        news.show();

        QCOMPARE(news.windowTitle(), "Korvel News (file = " + root.filePath(expected) + ")");
        // The first line of the text proves which file was read. Byte A7 has to become the section
        // sign, which it would not if read as UTF-8, and the CR LF pairs become single line feeds,
        // with no blank line left at the end.
        QCOMPARE(news.findChild<QPlainTextEdit *>("memoNews")->toPlainText(),
                 expected + QString::fromUtf8("\nCalcite \u00A7 quartz"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void missingNewsFileIsReportedAndTheMemoLeftEmpty()
    {
        QTemporaryDir root;
        // The first showing fills the memo, so that finding it empty later proves that the old
        // text was removed and not just that none was loaded.
        QVERIFY(WriteFileBytes(root.filePath("KorvelNews.txt"), "from an earlier showing\r\n"));
        TWorkingFolder inFolder(root.path());
        TRecordingDialogs dialogs;
        TfrmKorvelNews news;
        news.dataFolders = {root.filePath("nowhere")};
        news.show();
        QVERIFY(!news.findChild<QPlainTextEdit *>("memoNews")->toPlainText().isEmpty());
        // Hiding the window makes the next show() a new showing, on which the file is looked for
        // again.
        news.hide();
        QVERIFY(QFile::remove(root.filePath("KorvelNews.txt")));

        news.show();
        QCOMPARE(dialogs.Texts(), QStringList{"Cannot find file KorvelNews.txt on current "
                                              "directory (" +
                                              root.path() + ")"});
        QCOMPARE(dialogs.messages.first().type, TMsgDlgType::mtInformation);
        // The file name from the first showing has to be gone from the title as well.
        QCOMPARE(news.windowTitle(), QStringLiteral("Korvel News"));
        QVERIFY(news.findChild<QPlainTextEdit *>("memoNews")->toPlainText().isEmpty());
    }

    // A development run finds the news shipped in the source tree.
    void theShippedNewsIsFoundByADevelopmentRun()
    {
        // An empty working folder keeps a news file near the place where the test was started from
        // being found first.
        QTemporaryDir empty;
        TWorkingFolder inFolder(empty.path());
        TRecordingDialogs dialogs;
        TfrmKorvelNews news;
        // The default list is checked before it is replaced by this one folder, which keeps
        // another entry from supplying the file. The literals are joined without a separator, so
        // KORVEL_SOURCE_ROOT has to end in a slash.
        QVERIFY(news.dataFolders.contains(QStringLiteral(KORVEL_SOURCE_ROOT "docs")));
        news.dataFolders = {QStringLiteral(KORVEL_SOURCE_ROOT "docs")};
        news.show();
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.Texts().join('\n')));
        QCOMPARE(news.windowTitle(),
                 "Korvel News (file = " +
                     QFileInfo(KORVEL_SOURCE_ROOT "docs/KorvelNews.txt").absoluteFilePath() + ")");
        QVERIFY(news.findChild<QPlainTextEdit *>("memoNews")
                    ->toPlainText()
                    .startsWith("KorvelLite V2.51 - what is new"));
    }

    // --- The demonstration confirmation ---------------------------------------------------

    void confirmationExplainsTheModeAndAnswers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        // The conversion to int matches the column's type, which Qt Test compares with that of the
        // value; exec() returns an int too.
        QTest::newRow("Continue") << "btnContinue" << int(QDialog::Accepted);
        QTest::newRow("Cancel") << "btnCancel" << int(QDialog::Rejected);
    }
    void confirmationExplainsTheModeAndAnswers()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        TRecordingDialogs dialogs;
        TfrmConfirmDemoMode confirm;
        QCOMPARE(confirm.windowTitle(), QStringLiteral("KorvelLite: Confirm Demonstration Mode?"));
        QStringList texts;
        for (const QLabel *label : confirm.findChildren<QLabel *>()) {
            QVERIFY(label->wordWrap());
            texts << label->text();
        }
        // The labels are compared as one list, so a change in their number or order fails just as
        // a change in wording does.
        QCOMPARE(texts,
                 (QStringList{
                     "Demonstration mode will move the stepper on by one step every 10 seconds. "
                     "When the area of interest has been covered, the stepper will return to the "
                     "origin of the Area of Interest and start again.",
                     "Once demonstration mode has started, a button will appear in the main "
                     "window which allows demonstration mode to be terminated. No other controls "
                     "wil be active until demonstration mode has been terminated.",
                     "Press \"Continue\" to start demonstration mode or \"Cancel\" to return to "
                     "the main menu."}));
        QVERIFY(confirm.findChild<QPushButton *>("btnContinue")->isDefault());
        // exec() does not return until the dialog is closed, so the click is queued beforehand and
        // runs once the dialog's own event loop has started.
        QTimer::singleShot(0, &confirm, [&] { confirm.findChild<QPushButton *>(button)->click(); });
        QCOMPARE(confirm.exec(), result);
    }

    void confirmationButtonsKeepTheirPlacesFromTheRight()
    {
        TRecordingDialogs dialogs;
        TfrmConfirmDemoMode confirm;
        QVERIFY(ShowWithWidth(confirm, 700));
        const QRect help = confirm.findChild<QPushButton *>("btnHelp")->geometry();
        const QRect cancel = confirm.findChild<QPushButton *>("btnCancel")->geometry();
        const QRect continueButton = confirm.findChild<QPushButton *>("btnContinue")->geometry();
        // Measured from the right edge inwards, with right() + 1 as the outer edge of a button. At
        // a width of 700 Help ends at 692, and gaps of 8 part it from Cancel and Cancel from
        // Continue.
        QCOMPARE(confirm.width() - (help.right() + 1), 8);
        QCOMPARE(help.left() - (cancel.right() + 1), 8);
        QCOMPARE(cancel.left() - (continueButton.right() + 1), 8);
    }

    // Help opens the manual at the demonstration mode's page, in the desktop's PDF viewer.
    void confirmationHelpOpensItsTopic()
    {
        // Created first, because the viewer's desktop entry below is written into this HOME's data
        // folder and has to be looked up there rather than in the user's own.
        TTempHome home;
        TRecordingDialogs dialogs;
        TRecordingProcessStarter processes;
        const QString viewer = home.Path() + "/bin/evince";
        QVERIFY(WriteFileBytes(viewer, "#!/bin/sh\n"));
        // The stub gets execute permission so that it passes for an installed program; the test
        // looks only at the recorded start.
        QFile::setPermissions(viewer, QFile::ReadOwner | QFile::ExeOwner);
        // The file's name is the identifier that the query below answers with, and its Exec line
        // leads from there to the stub. "%U" is the desktop entry's placeholder for the documents
        // to open.
        QVERIFY(WriteFileBytes(home.Path() + "/.local/share/applications/org.gnome.Evince.desktop",
                               "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" +
                                   viewer.toUtf8() + " %U\nMimeType=application/pdf;\n"));
        // The canned answer is filed under the full command line and ends in a line feed, as
        // command output does. The result thus does not depend on which viewer the desktop has as
        // its default.
        processes.queryOutputs.insert("xdg-mime query default application/pdf",
                                      "org.gnome.Evince.desktop\n");
        const QString manual = home.Path() + "/KorvelLiteManual.pdf";
        // This manual has no named destinations at all, yet the topic is expected on the viewer's
        // command line.
        QVERIFY(WriteFileBytes(manual, "%PDF-1.4\n%%EOF\n"));
        SetApplicationHelpFile(manual);

        TfrmConfirmDemoMode confirm;
        confirm.findChild<QPushButton *>("btnHelp")->click();
        // The help file is set for the whole program, not for this dialog. It is cleared before
        // the checks because a failing check returns at once and would leave the path to later
        // tests.
        SetApplicationHelpFile(QString());
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.Texts().join('\n')));
        QCOMPARE(processes.started.size(), 1);
        QCOMPARE(processes.started.first().program, viewer);
        // The topic goes in as a destination name and the file is given as a plain path; "%U"
        // itself must not be passed on.
        QCOMPARE(processes.started.first().arguments,
                 (QStringList{"--named-dest=DemoMode", manual}));
    }
};

// Creates the QApplication that the widgets need and runs the private slots as tests; a slot whose
// name ends in _data supplies the rows for its namesake.
QTEST_MAIN(TestAboutNews)
#include "tst_AboutNews.moc"
