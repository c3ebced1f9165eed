#pragma once
// The test double of the dialog service: keeps every message shown, answers the questions
// from a queue and file dialogs from lists, and lets a test act on a window that would have
// been shown modally. It installs itself for its lifetime.

#include "Dialogs.h"

#include <QList>
#include <QStringList>
#include <functional>

struct TRecordedMessage
{
    TMsgDlgType type;
    QString text;
    TMsgDlgButtons buttons;
};

// A progress box as the program opened it: its text, its total, the last step it reached, and
// whether the task ended (the box went away).
struct TRecordedProgress
{
    QString text;
    qint64 total = 0;
    qint64 done = 0;
    bool ended = false;
};

class TRecordingDialogs : public IDialogService
{
public:
    TRecordingDialogs();
    ~TRecordingDialogs() override;
    TRecordingDialogs(const TRecordingDialogs &) = delete;
    TRecordingDialogs &operator=(const TRecordingDialogs &) = delete;

    // A box with OK alone answers mrOk and takes nothing from the queue; any other box takes
    // the next answer, or defaultAnswer when the queue is empty.
    QList<int> answers;
    int defaultAnswer = mrNo;
    // Answers of the file dialogs, taken in order; none left means the user cancelled.
    QStringList openFileNames;
    QStringList saveFileNames;
    // Answers of the several-files dialogs and of the folder dialogs, likewise.
    QList<QStringList> openFileLists;
    QStringList folderNames;
    // Called for a modal showing instead of blocking; its result is the dialog's result.
    // Without it the window is "cancelled" at once.
    std::function<int(QDialog *)> onExecModal;
    // The same for the questions the user may pass over, kept apart from the windows: without
    // it each is passed over at once (mrCancel).
    std::function<int(QDialog *)> onOptionalModal;
    QList<QDialog *> optionalWindows;

    QList<TRecordedMessage> messages;
    QList<QDialog *> modalWindows;
    QStringList fileDialogTitles;
    // The folder each file dialog was opened in, in the same order.
    QStringList fileDialogFolders;
    int beeps = 0;
    QList<TRecordedProgress> progress;

    QStringList Texts() const;
    void Clear();

    int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    void Beep() override;
    QString GetOpenFileName(const QString &title, const QString &folder,
                            const QString &filter) override;
    QString GetSaveFileName(const QString &title, const QString &folder,
                            const QString &filter) override;
    QStringList GetOpenFileNames(const QString &title, const QString &folder,
                                 const QString &filter) override;
    QString GetExistingDirectory(const QString &title, const QString &folder) override;
    int ExecModal(QDialog *dialog) override;
    std::unique_ptr<IProgress> BeginProgress(const QString &text, qint64 total) override;
    int ExecOptionalModal(QDialog *dialog) override;

private:
    IDialogService *previous;
};
