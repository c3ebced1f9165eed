/*
 * Sends message boxes, file dialogs, beeps and progress boxes through the installed
 * IDialogService, or through a widget service kept in Dialogs() when none is installed.
 * ShowWarning, ShowError and Confirm go through MessageDlg, which like ShowMessage asks Dialogs()
 * anew on each call, so a newly installed service takes effect at once. Small mapping functions
 * turn the program's enums into Qt's, and the button Qt reports back into an mr value. The
 * installed pointer is shared by the whole program and not owned, so a service must stay alive
 * until it is replaced.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <algorithm>
#include <cstdio>

namespace {

QMessageBox::StandardButtons ButtonsFor(TMsgDlgButtons buttons)
{
    // There is no default case, so a compiler that checks enum switches can report a new
    // enumerator; mbOK leaves by break and shares the final return.
    switch (buttons) {
    case TMsgDlgButtons::mbYesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case TMsgDlgButtons::mbYesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case TMsgDlgButtons::mbOKCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case TMsgDlgButtons::mbOK:
        break;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconFor(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtPlain:
        break;
    }
    return QMessageBox::NoIcon;
}

QString TitleFor(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Warning");
    case TMsgDlgType::mtError:
        return QStringLiteral("Error");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Confirm");
    case TMsgDlgType::mtPlain:
        break;
    }
    return QApplication::applicationName();
}

// Ok and any button not listed give mrOk, so a button newly offered by ButtonsFor needs its own
// case here, or it would count as agreement.
int ResultFor(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Cancel:
        return mrCancel;
    default:
        return mrOk;
    }
}

// The cast fails both when there is no application object and when it is a plain QCoreApplication;
// Qt cannot create a widget in either case.
bool HaveWidgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

class TNoProgress : public IProgress
{
public:
    void SetProgress(qint64) override {}
};

// A progress dialog without a Cancel button (a reader cannot stop half-way and leave its
// window half-filled), in steps of a thousandth so that a long task repaints it seldom.
class TProgressDialog : public IProgress
{
public:
    TProgressDialog(const QString &text, qint64 total)
        : total(qMax<qint64>(total, 1)),
          dialog(text, QString(), 0, 1000, QApplication::activeWindow())
    {
        dialog.setWindowTitle(QStringLiteral("KorvelLite"));
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setMinimumDuration(1000);
        dialog.setAutoClose(false);
        dialog.setValue(0);
    }
    void SetProgress(qint64 done) override
    {
        // Multiplying before dividing keeps the fraction in whole numbers: 1000 done of 4000 gives
        // step 250. The clamp holds a count beyond total at 1000, and the constructor's minimum of
        // 1 for total prevents a division by zero.
        const int step = int(std::clamp<qint64>(done * 1000 / total, 0, 1000));
        // For a modal progress dialog setValue also processes pending events, so an unchanged step
        // is skipped, and the caller's task must tolerate events being handled during SetProgress.
        if (step != dialog.value())
            dialog.setValue(step);
    }

private:
    qint64 total;
    QProgressDialog dialog;
};

class TWidgetDialogService : public IDialogService
{
public:
    int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
        if (!HaveWidgets()) {
            // A program without windows still tells someone what went wrong.
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
            // Nobody can answer here, so every question counts as cancelled, even mbYesNo, which
            // has no Cancel button; Confirm therefore returns false.
            return buttons == TMsgDlgButtons::mbOK ? mrOk : mrCancel;
        }
        QMessageBox box(IconFor(type), TitleFor(type), text, ButtonsFor(buttons),
                        QApplication::activeWindow());
        return ResultFor(box.exec());
    }
    void Beep() override
    {
        if (HaveWidgets())
            QApplication::beep();
    }
    QString GetOpenFileName(const QString &title, const QString &folder,
                            const QString &filter) override
    {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
    }
    QString GetSaveFileName(const QString &title, const QString &folder,
                            const QString &filter) override
    {
        // The program asks its own overwrite question, with its own words.
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, folder, filter,
                                            nullptr, QFileDialog::DontConfirmOverwrite);
    }
    QStringList GetOpenFileNames(const QString &title, const QString &folder,
                                 const QString &filter) override
    {
        return QFileDialog::getOpenFileNames(QApplication::activeWindow(), title, folder, filter);
    }
    QString GetExistingDirectory(const QString &title, const QString &folder) override
    {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, folder);
    }
    int ExecModal(QDialog *dialog) override
    {
        const int result = dialog->exec();
        // Qt's Rejected is 0, which would read as mrNone, so it becomes mrCancel. Other codes pass
        // unchanged: a dialog closed with done(mrYes) returns 6.
        return result == QDialog::Accepted ? mrOk
                                           : (result == QDialog::Rejected ? mrCancel : result);
    }
    std::unique_ptr<IProgress> BeginProgress(const QString &text, qint64 total) override
    {
        // Naming the base class calls its silent version; an unqualified call would enter this
        // override again without end.
        if (!HaveWidgets())
            return IDialogService::BeginProgress(text, total);
        return std::make_unique<TProgressDialog>(text, total);
    }
};

IDialogService *installed = nullptr;

} // namespace

std::unique_ptr<IProgress> IDialogService::BeginProgress(const QString &, qint64)
{
    // An object that does nothing, rather than nullptr, lets callers report progress without a
    // check.
    return std::make_unique<TNoProgress>();
}

std::unique_ptr<IProgress> BeginProgress(const QString &text, qint64 total)
{
    return Dialogs().BeginProgress(text, total);
}

IDialogService &Dialogs()
{
    // Built on the first call and holding no widgets itself, so Dialogs() may be called before a
    // QApplication exists.
    static TWidgetDialogService widgets;
    return installed ? *installed : widgets;
}

void InstallDialogService(IDialogService *service)
{
    installed = service;
}

IDialogService *InstalledDialogService()
{
    return installed;
}

void ShowMessage(const QString &text)
{
    Dialogs().MessageDlg(text, TMsgDlgType::mtPlain, TMsgDlgButtons::mbOK);
}

void ShowWarning(const QString &text)
{
    MessageDlg(text, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
}

void ShowError(const QString &text)
{
    MessageDlg(text, TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
}

QString ChooseFileToWrite(const QString &title, const QString &start, const QString &filter,
                          const QString &extension)
{
    QString name = Dialogs().GetSaveFileName(title, start, filter);
    if (name.isEmpty())
        return QString();
    // The extension is passed without its dot: "report" with "csv" becomes "report.csv", while
    // "report.txt" stays as typed. This comes before the existence check so that the question
    // concerns the file that will really be written.
    if (QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + extension;
    // Answering No gives the empty text, as cancelling the dialog does; the dialog is not shown
    // again.
    if (QFileInfo::exists(name) &&
        !Confirm(QStringLiteral("File ") + name + QStringLiteral(" already exists. Overwrite?")))
        return QString();
    return name;
}

bool Confirm(const QString &text)
{
    return MessageDlg(text, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo) == mrYes;
}

int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    return Dialogs().MessageDlg(text, type, buttons);
}

void Beep()
{
    Dialogs().Beep();
}
