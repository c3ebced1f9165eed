#pragma once
// Every message box, file dialog and modal showing of a window goes through one service, so
// that the application shows real dialogs and a test records them and scripts the answers.
// The interface itself needs no widgets.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

class QDialog;

enum class TMsgDlgType { mtPlain, mtWarning, mtError, mtInformation, mtConfirmation };
enum class TMsgDlgButtons { mbOK, mbYesNo, mbYesNoCancel, mbOKCancel };

// The results a modal showing gives, with their traditional values.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrYes = 6, mrNo = 7 };

// The progress of a task that may last more than a second, shown for as long as the object
// lives.
class IProgress
{
public:
    virtual ~IProgress() = default;
    // done of the task's total steps are done.
    virtual void SetProgress(qint64 done) = 0;
};

class IDialogService
{
public:
    virtual ~IDialogService() = default;
    virtual int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
    virtual void Beep() = 0;
    // The chosen file's path, or the empty text when the user cancelled.
    virtual QString GetOpenFileName(const QString &title, const QString &folder,
                                    const QString &filter) = 0;
    // A file to create; an existing file is accepted without a question of the dialog's own
    // (the callers ask theirs).
    virtual QString GetSaveFileName(const QString &title, const QString &folder,
                                    const QString &filter) = 0;
    // Shows dialog modally and returns its result (mrOk, mrCancel, ...).
    virtual int ExecModal(QDialog *dialog) = 0;
    // A question the user may pass over, asked beside a command that goes on either way (a
    // count's description when it starts): shown as ExecModal shows a window.
    virtual int ExecOptionalModal(QDialog *dialog) { return ExecModal(dialog); }
    // Several files to open; none when the user cancelled. A service that chooses one file at
    // a time gives that one.
    virtual QStringList GetOpenFileNames(const QString &title, const QString &folder,
                                         const QString &filter)
    {
        const QString name = GetOpenFileName(title, folder, filter);
        return name.isEmpty() ? QStringList() : QStringList{name};
    }
    // An existing folder; the empty text when the user cancelled.
    virtual QString GetExistingDirectory(const QString &title, const QString &folder)
    {
        Q_UNUSED(title);
        Q_UNUSED(folder);
        return QString();
    }
    // A progress box saying text, for a task of total steps; the widget implementation shows
    // it only once the task has lasted a second. A service without one shows nothing.
    virtual std::unique_ptr<IProgress> BeginProgress(const QString &text, qint64 total);
};

// The service in force: the one installed last, otherwise the widget implementation.
IDialogService &Dialogs();
// Installs service (not owned); nullptr goes back to the widget implementation.
void InstallDialogService(IDialogService *service);
// The service installed last, or nullptr when the widget implementation is in force.
IDialogService *InstalledDialogService();

// A plain box with OK.
void ShowMessage(const QString &text);
// A warning box and an error box, each with OK.
void ShowWarning(const QString &text);
void ShowError(const QString &text);
// A confirmation with Yes and No; true for Yes.
bool Confirm(const QString &text);
int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons);
void Beep();
// The file to write an export or a saved document to: the save dialog opened at start, the
// extension added when the name has none, and a file that exists replaced only when the user
// says so ("File <name> already exists. Overwrite?"). Empty when the user cancels either.
QString ChooseFileToWrite(const QString &title, const QString &start, const QString &filter,
                          const QString &extension);
// Dialogs().BeginProgress.
std::unique_ptr<IProgress> BeginProgress(const QString &text, qint64 total);
