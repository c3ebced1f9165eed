// korvel-screenshots: takes the pictures of the program's windows that the manual shows.
//
// It runs the real program's main window in a private HOME on the simulated stage, gives the
// slide a realistic area of interest and counts part of a granite thin section, then opens
// each window through the main window's own menu entry and saves a picture of it as
// <output folder>/<window name>.png. A window is opened the way the operator opens it, so
// what it shows is what the operator sees; an entry the main window does not offer yet (a
// window still to be written) is skipped and said so.
//
// Usage: korvel-screenshots <output folder>   (run on the offscreen platform; see
// scripts/screenshots)

#include "ApplicationForms.h"
#include "Dialogs.h"
#include "KRVLMain.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "ClassificationScheme.h"
#include "CountStatisticsWindow.h"
#include "PointFrames.h"
#include "ReviewWall.h"
#include "PointCounting.h"
#include "LiveView.h"
#include "CameraSettings.h"
#include "ShowAreaOfInterest.h"
#include "StageSimulator.h"
#include "SteppingStage.h"
#include "TernaryDiagram.h"
#include "TernaryDiagramWindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// A picture of a window as the desktop would frame it: the window's own pixels under a plain
// title bar carrying the window's caption.
QImage FramedPicture(QWidget *window)
{
    const QPixmap client = window->grab();
    const int titleHeight = 24;
    const int border = 1;
    QImage image(client.width() + 2 * border, client.height() + titleHeight + border,
                 QImage::Format_RGB32);
    image.fill(QColor(96, 96, 96));
    QPainter painter(&image);
    painter.fillRect(border, border, client.width(), titleHeight - border, QColor(64, 76, 92));
    QFont font = window->font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(border + 8, border, client.width() - 16, titleHeight - border),
                     Qt::AlignVCenter | Qt::AlignLeft, window->windowTitle());
    painter.drawPixmap(border, titleHeight, client);
    return image;
}

// The windows that name the program's own files (the about box, the news) show them where an
// installed copy has them, not where this tool and this checkout happen to be, so that the
// pictures are the same on every machine and in every run.
// The simulated stage's device, which the kernel numbers afresh in every run, is shown as the
// USB serial adapter a stage is usually on.
QString simulatedDevice;
// The private HOME is shown as the user's own.
QString privateHome;

void ShowInstalledPaths(QWidget *window)
{
    const QList<QPair<QString, QString>> paths{
        {QCoreApplication::applicationFilePath(), QStringLiteral("/usr/bin/KorvelLite")},
        {QStringLiteral(KORVEL_SOURCE_ROOT "docs"), QStringLiteral("/usr/share/korvellite")},
        {simulatedDevice, QStringLiteral("/dev/ttyUSB0")},
        {privateHome, QStringLiteral("/home/petra")}};
    const auto installed = [&paths](QString text) {
        for (const auto &path : paths) {
            if (!path.first.isEmpty())
                text.replace(path.first, path.second);
        }
        return text;
    };
    window->setWindowTitle(installed(window->windowTitle()));
    for (QLabel *label : window->findChildren<QLabel *>())
        label->setText(installed(label->text()));
}

class TShooter;

// What to do with a window that a menu entry showed, before and after its picture is taken.
using TWindowAction = std::function<void(TShooter &, QWidget *)>;

// The dialog service of the run: every box is answered as the operator would answer it to
// see the window (OK, Yes), and every modal showing hands the window to the shot in hand.
class TShooterDialogs : public IDialogService
{
public:
    explicit TShooterDialogs(TShooter &shooter) : shooter(shooter) {}
    int MessageDlg(const QString &text, TMsgDlgType, TMsgDlgButtons buttons) override
    {
        messages << text;
        return buttons == TMsgDlgButtons::mbOK ? mrOk : mrYes;
    }
    void Beep() override {}
    QString GetOpenFileName(const QString &, const QString &, const QString &) override
    {
        return openFileNames.isEmpty() ? QString() : openFileNames.takeFirst();
    }
    QString GetSaveFileName(const QString &, const QString &, const QString &) override
    {
        return QString();
    }
    int ExecModal(QDialog *dialog) override;

    // The text of every box shown, in order.
    QStringList messages;
    // The files the open-file questions choose, in order; none after the last.
    QStringList openFileNames;

private:
    TShooter &shooter;
};

class TShooter
{
public:
    TShooter(const QString &folder) : folder(folder), dialogs(*this) {}
    QString Folder() const { return folder; }

    // Shows the window, lets it lay itself out and paint, and saves its picture.
    void Take(QWidget *window, const QString &name = QString())
    {
        window->show();
        window->raise();
        QApplication::processEvents();
        ShowInstalledPaths(window);
        QTest::qWait(50);
        const QString file = (name.isEmpty() ? window->objectName() : name);
        const QString path = QDir(folder).filePath(file + QStringLiteral(".png"));
        if (FramedPicture(window).save(path))
            out() << "  " << file << ".png\n";
        else
            out() << "  could not write " << path << "\n";
        taken++;
    }

    // Two windows side by side, as they stand beside each other on the desktop.
    void TakeBeside(QWidget *left, QWidget *right, const QString &name)
    {
        QApplication::processEvents();
        QTest::qWait(50);
        const QImage a = FramedPicture(left);
        const QImage b = FramedPicture(right);
        const int gap = 8;
        QImage image(a.width() + gap + b.width(), std::max(a.height(), b.height()),
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawImage(0, 0, a);
        painter.drawImage(a.width() + gap, 0, b);
        painter.end();
        const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
        if (image.save(path))
            out() << "  " << name << ".png\n";
        else
            out() << "  could not write " << path << "\n";
        taken++;
    }

    // Opens a window through the main window's menu entry and takes it; the action runs on
    // the window while it is shown (by default its picture is taken). The modal result is
    // Cancel, so nothing the window would change on OK is changed.
    void ThroughMenu(const char *entry, const TWindowAction &onShown = {})
    {
        QAction *action = mainWindow->findChild<QAction *>(QString::fromLatin1(entry));
        out() << entry << ":\n";
        // A hidden entry cannot be triggered; for the picture it is shown for a moment.
        const bool hidden = action && !action->isVisible();
        if (hidden)
            action->setVisible(true);
        if (!action || !action->isEnabled()) {
            if (hidden)
                action->setVisible(false);
            out() << "  skipped: the main window does not offer this entry yet\n";
            return;
        }
        const int before = taken;
        const qsizetype messagesBefore = dialogs.messages.size();
        const QList<QWidget *> shownBefore = VisibleWindows();
        pending = onShown ? onShown : [](TShooter &s, QWidget *w) { s.Take(w); };
        // A window that runs its own modal loop, not the dialog service's, would wait for a
        // click that never comes: its picture is taken and it is closed.
        QTimer watchdog;
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || inService.contains(modal))
                return;
            Take(modal);
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        watchdog.start(500);
        action->trigger();
        watchdog.stop();
        // A window shown without blocking (the mouse control, the about box) is open now.
        for (QWidget *window : VisibleWindows()) {
            if (!shownBefore.contains(window)) {
                TWindowAction act = pending;
                act(*this, window);
                window->close();
            }
        }
        pending = {};
        if (hidden)
            action->setVisible(false);
        // What the window said on the way, for whoever looks at the pictures.
        for (const QString &message : dialogs.messages.mid(messagesBefore))
            out() << "  said: " << message.simplified().left(100) << "\n";
        if (taken == before)
            out() << "  skipped: no window was shown\n";
    }

    // The main window's menus as they drop down, side by side in one picture under their
    // titles. Hidden entries stay hidden, greyed-out ones grey.
    void TakeMenus(const QString &name)
    {
        QList<QPair<QString, QImage>> menus;
        for (QAction *entry : mainWindow->menuBar()->actions()) {
            QMenu *menu = entry->menu();
            if (!menu || !entry->isVisible())
                continue;
            menu->popup(mainWindow->mapToGlobal(QPoint(0, 0)));
            QApplication::processEvents();
            menus.append({entry->text().remove(QLatin1Char('&')), menu->grab().toImage()});
            menu->hide();
        }
        const int gap = 16, titleHeight = 22;
        int width = gap, height = 0;
        for (const auto &menu : menus) {
            width += menu.second.width() + gap;
            height = std::max(height, menu.second.height());
        }
        QImage image(width, height + titleHeight + gap, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font = mainWindow->font();
        font.setBold(true);
        painter.setFont(font);
        int x = gap;
        for (const auto &menu : menus) {
            painter.setPen(Qt::black);
            painter.drawText(QRect(x, 0, menu.second.width(), titleHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, menu.first);
            painter.drawImage(x, titleHeight, menu.second);
            painter.setPen(QColor(160, 160, 160));
            painter.drawRect(x - 1, titleHeight - 1, menu.second.width() + 1,
                             menu.second.height() + 1);
            x += menu.second.width() + gap;
        }
        painter.end();
        const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
        if (image.save(path))
            out() << "  " << name << ".png\n";
        taken++;
    }

    // The action for the next modal showing (a window opened from the window in hand).
    TWindowAction pending;

    QString folder;
    TShooterDialogs dialogs;
    // The windows the dialog service is showing now.
    QList<QWidget *> inService;
    TfrmKRVLMain *mainWindow = nullptr;
    int taken = 0;

private:
    QList<QWidget *> VisibleWindows() const
    {
        QList<QWidget *> windows;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget != mainWindow && widget->isWindow() &&
                !widget->inherits("QMenu"))
                windows << widget;
        }
        return windows;
    }
};

int TShooterDialogs::ExecModal(QDialog *dialog)
{
    TWindowAction act = shooter.pending ? shooter.pending : [](TShooter &s, QWidget *w) {
        s.Take(w);
    };
    shooter.pending = {};
    shooter.inService << dialog;
    act(shooter, dialog);
    shooter.inService.removeAll(dialog);
    dialog->hide();
    return mrCancel;
}

// The keys of a count on a granite: quartz (Q), K-feldspar (K), plagioclase (P), biotite
// (B), muscovite (M) and opaque grains (O) in their usual proportions, with a space now and
// then for a point on a hole or a crack. The same sequence every time.
QByteArray GraniteCount(int points)
{
    const struct {
        char key;
        int share; // per thousand
    } minerals[] = {{'Q', 330}, {'K', 240}, {'P', 270}, {'B', 80}, {'M', 40}, {'O', 15},
                    {' ', 25}};
    QByteArray keys;
    quint32 state = 20091031;
    for (int i = 0; i < points; ++i) {
        state = state * 1103515245u + 12345u;
        int pick = int((state >> 16) % 1000);
        for (const auto &mineral : minerals) {
            if (pick < mineral.share) {
                keys += mineral.key;
                break;
            }
            pick -= mineral.share;
        }
        if (keys.size() <= i)
            keys += 'Q';
    }
    return keys;
}

// One line of a point-logger file: each field filled up with blanks to its last column.
QByteArray PointLoggerLine(const char *name, int x, int y, const char *description)
{
    QByteArray line;
    const auto fillTo = [&line](int column, const QByteArray &value) {
        line += value;
        while (line.size() < column)
            line += ' ';
    };
    fillTo(12, name);
    fillTo(20, QByteArray::number(x));
    fillTo(32, QByteArray::number(y));
    fillTo(36, "0");
    fillTo(43, "0");
    fillTo(48, "0");
    fillTo(55, "0");
    fillTo(79, description);
    return line + "0\r\n";
}

QByteArray PointLoggerFile()
{
    return "GR23 (12500,30000) 31/12/2026 10:15:00\r\n" +
           PointLoggerLine("GR23", 4000, 1500, "zircon in biotite") +
           PointLoggerLine("GR23", 7500, 9800, "monazite") +
           PointLoggerLine("GR23", 11200, 22400, "melt inclusion in qtz");
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The offscreen platform says, for every window, what it cannot do; that is no news here.
void QuietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        std::fprintf(stderr, "%s%s\n", type == QtDebugMsg ? "" : "korvel-screenshots: ",
                     qPrintable(message));
}

// A first run of the user petra in a private HOME. Its path is always the same, so that a window showing a file
// name looks the same in every run and an unchanged window gives an unchanged picture.
QString MakePrivateHome()
{
    QDir(QDir::tempPath() + QStringLiteral("/korvellite-screenshots")).removeRecursively();
    const QString home = QDir::tempPath() + QStringLiteral("/korvellite-screenshots/home/petra");
    QDir().mkpath(home + QStringLiteral("/Documents"));
    QDir().mkpath(home + QStringLiteral("/runtime"));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("USER", "petra");
    return home;
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(QuietMessages);
    const QString home = MakePrivateHome();
    privateHome = home;
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvel-screenshots <output folder>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(folder);
    const QString documents = home + QStringLiteral("/Documents");

    // The simulated stage.
    TStageSimulator stage;
    if (!stage.Start()) {
        std::fprintf(stderr, "korvel-screenshots: the simulated stage did not start\n");
        return 1;
    }
    qputenv("KORVEL_COM1", stage.DevicePath().toLocal8Bit());
    simulatedDevice = stage.DevicePath();

    TShooter shooter(folder);
    InstallDialogService(&shooter.dialogs);
    auto mainWindow = std::make_unique<TfrmKRVLMain>();
    shooter.mainWindow = mainWindow.get();
    CreateApplicationForms(mainWindow.get());
    mainWindow->resize(640, 250);
    mainWindow->show();
    if (!QTest::qWaitForWindowExposed(mainWindow.get())) {
        std::fprintf(stderr, "korvel-screenshots: the main window was not shown\n");
        return 1;
    }

    // A slide with a rectangular area of interest of 30 x 15 mm and a target of 300 points.
    TMicroscopeSlide &slide = *mainWindow->microscopeSlide;
    slide.areaOfInterest.Left = 11000;
    slide.areaOfInterest.Bottom = 11000;
    slide.areaOfInterest.Right = 41000;
    slide.areaOfInterest.Top = 26000;
    slide.coverageShape = csRectangular;
    slide.nTarget = 300;
    slide.xStepSet = smDerived;
    slide.yStepSet = smDerived;
    slide.SetAreaOfInterestParameters();
    mainWindow->klState->delimiterAscii = 44;
    mainWindow->klState->strLstIsolatedChannels = QStringList{QStringLiteral("O")};

    // A new pair of logging files, counted to 180 points.
    const QString file1 = documents + QStringLiteral("/GR23-granite.lg1");
    const QString file2 = documents + QStringLiteral("/GR23-granite.lg2");
    WriteFile(file1, "KORVEL lite logging file 1\r\n31/12/2026 09:30:00\r\n");
    WriteFile(file2, "KORVEL lite logging file 2\r\n31/12/2026 09:30:00\r\n");
    mainWindow->klState->lgFileName1 = file1;
    mainWindow->klState->lgFileName2 = file2;
    mainWindow->ShowLoggingFiles(true);
    mainWindow->ShowSlideSize();
    mainWindow->SetMenu();

    // The windows, in the order of the manual. To add one: a line naming the main window's
    // menu entry that opens it, and what to do while it is shown when more than its picture
    // is wanted.
    // A new count first asks who counts what; its picture is taken and the question passed
    // over, and the count's window that follows is counted in.
    static const TWindowAction countRun = [](TShooter &s, QWidget *window) {
        auto *run = qobject_cast<TfrmPointCounting *>(window);
        if (!run) {
            s.Take(window);
            s.pending = countRun;
            return;
        }
        window->resize(760, 560);
        // A frame kept at every point, with the live view of the virtual granite beside the run.
        TCameraSettings camera;
        camera.device = CameraSettings::virtualSectionDevice;
        camera.saving = TFrameSaving::fsEveryPoint;
        run->SetUpCamera(camera);
        window->show();
        for (const char key : GraniteCount(180))
            QTest::keyClick(window, key);
        s.Take(window);
        if (TfrmLiveView *view = run->LiveView()) {
            view->Follow();
            s.TakeBeside(window, view, QStringLiteral("frmPointCounting-liveview"));
            view->hide();
        }
        if (run) {
            run->btnStatisticsClick();
            s.Take(&run->Statistics());
            run->Statistics().hide();
            s.pending = [](TShooter &s2, QWidget *comment) { s2.Take(comment); };
            run->btnAnnotateClick();
        }
    };
    shooter.ThroughMenu("mnuLoggingLog", countRun);
    out() << "main window:\n";
    mainWindow->SetMenu();
    shooter.Take(mainWindow.get());
    shooter.TakeMenus(QStringLiteral("frmKRVLMain-menus"));

    shooter.ThroughMenu("mnuSlideConfigure");
    shooter.ThroughMenu("mnuSlideAreaOfInterest");
    shooter.ThroughMenu("mnuSlideShowPoints", [](TShooter &s, QWidget *window) {
        s.Take(window);
        if (auto *points = qobject_cast<TfrmShowAreaOfInterest *>(window)) {
            s.pending = [](TShooter &s2, QWidget *list) { s2.Take(list); };
            points->btnListPointsClick();
        }
    });
    shooter.ThroughMenu("mnuSlideLoggingOptions");
    const QString keyMapping = documents + QStringLiteral("/granite.kmp");
    WriteFile(keyMapping, "Q quartz\r\nK K-feldspar\r\nP plagioclase\r\nB biotite\r\n"
                          "M muscovite\r\nO opaque\r\n");
    mainWindow->klState->lgFileName3 = keyMapping;
    shooter.ThroughMenu("mnuFileKeyMapping");
    // The frames the count kept on the review wall, with the names beside the pair; the first
    // frame large. The count's window is only hidden here: its frames are all written first.
    if (TfrmPointCounting *run = ApplicationForms().frmPointCounting)
        run->Frames().Stop();
    WriteFile(documents + QStringLiteral("/GR23-granite.kmp"),
              "Q=quartz\r\nK=K-feldspar\r\nP=plagioclase\r\nB=biotite\r\nM=muscovite\r\n"
              "O=opaque\r\n");
    shooter.dialogs.openFileNames << file1;
    shooter.ThroughMenu("mnuFileReviewFrames", [](TShooter &s, QWidget *window) {
        if (auto *wall = qobject_cast<TfrmReviewWall *>(window)) {
            s.Take(wall);
            wall->ShowLarge();
            s.Take(wall, QStringLiteral("frmReviewWall-large"));
        } else {
            s.Take(window);
        }
    });

    shooter.ThroughMenu("mnuFileClassificationScheme");
    // The granite beside two sandstones would say little: the diagram shows three sandstone
    // counts of a folder on QFL.
    ClassificationSettings::StoreScheme(TClassificationScheme::Sandstone());
    shooter.ThroughMenu("mnuFileTernaryDiagram", [](TShooter &s, QWidget *window) {
        if (auto *diagram = qobject_cast<TfrmTernaryDiagram *>(window)) {
            diagram->SetUp(TClassificationScheme::Sandstone(), QString(), TCountingRules());
            diagram->SetCount(QStringLiteral("BH4-12m"), {{"Q", 232}, {"C", 18}, {"K", 31}, {"P", 19}, {"V", 9}, {"S", 6}, {"X", 35}});
            diagram->SetCount(QStringLiteral("BH4-31m"), {{"Q", 141}, {"C", 12}, {"K", 58}, {"P", 41}, {"V", 24}, {"S", 14}, {"M", 10}});
            diagram->SetCount(QStringLiteral("BH7-05m"), {{"Q", 96}, {"C", 21}, {"K", 12}, {"P", 18}, {"V", 71}, {"S", 48}, {"M", 34}});
            // The diagram as the window exports it, for the documents that show one.
            QString error;
            if (!diagram->Diagram().Export(QDir(s.Folder()).filePath(QStringLiteral("ternary-qfl.svg")), error))
                out() << "  could not export the diagram: " << error << "\n";
        }
        s.Take(window);
    });

    // Two positions stored earlier, for the go-to window's list.
    slide.AddSavedPoint(QStringLiteral("zircon in biotite"), 16500, 28500);
    slide.AddSavedPoint(QStringLiteral("melt inclusion"), 23700, 9800);
    shooter.ThroughMenu("mnuStepperControlKeyboard");
    shooter.ThroughMenu("mnuStepperControlMouse");
    shooter.ThroughMenu("mnuStepperStorePosition");
    shooter.ThroughMenu("mnuStepperGoToPosition");
    shooter.ThroughMenu("mnuStepperCalibrateEnglandFinder");
    shooter.ThroughMenu("mnuStepperConfigure");
    shooter.ThroughMenu("mnuStepperCalibrateStepper");
    shooter.ThroughMenu("mnuModeDemoMode");
    shooter.ThroughMenu("mnuHelpAboutKorvelLite");
    shooter.ThroughMenu("mnuHelpAboutVNT");
    shooter.ThroughMenu("mnuHelpNews");

    // Point logging, on a file with three points logged.
    const QString loggerFile = documents + QStringLiteral("/GR23.txt");
    WriteFile(loggerFile, PointLoggerFile());
    mainWindow->klState->logMode = lmPointLogger;
    mainWindow->klState->lgFileName1 = loggerFile;
    mainWindow->ShowLoggingMode();
    mainWindow->ShowLoggingFiles(true);
    mainWindow->SetMenu();
    shooter.ThroughMenu("mnuLoggingResume");

    out() << shooter.taken << " pictures in " << folder << "\n";
    out().flush();
    mainWindow->close();
    mainWindow.reset();
    ForgetApplicationForms();
    InstallDialogService(nullptr);
    return 0;
}
