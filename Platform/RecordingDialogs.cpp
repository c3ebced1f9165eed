/*
 * Each dialog call is written down and answered at once from what the test has set up; code here
 * shows no window. Construction puts the object in place of the installed service, and destruction
 * puts the former one back. Answers leave their lists from the front, so a test fills them in the
 * order the program will ask. A progress box is a small object that writes back into the entry
 * recorded for it.
 */
#include "RecordingDialogs.h"

// The initialiser reads the installed service before the body replaces it; the other way round,
// previous would point at this object.
TRecordingDialogs::TRecordingDialogs() : previous(InstalledDialogService())
{
    InstallDialogService(this);
}

TRecordingDialogs::~TRecordingDialogs()
{
    // A service installed after this one stays in place.
    if (InstalledDialogService() == this)
        InstallDialogService(previous);
}

QStringList TRecordingDialogs::Texts() const
{
    QStringList texts;
    for (const TRecordedMessage &message : messages)
        texts << message.text;
    return texts;
}

// Forgets what was recorded; answers still queued, defaultAnswer and the two hooks stay as the
// test set them.
void TRecordingDialogs::Clear()
{
    messages.clear();
    modalWindows.clear();
    optionalWindows.clear();
    fileDialogTitles.clear();
    fileDialogFolders.clear();
    beeps = 0;
    progress.clear();
}

int TRecordingDialogs::MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    messages.append({type, text, buttons});
    if (buttons == TMsgDlgButtons::mbOK)
        return mrOk;
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

void TRecordingDialogs::Beep()
{
    ++beeps;
}

QString TRecordingDialogs::GetOpenFileName(const QString &title, const QString &folder,
                                           const QString &)
{
    fileDialogTitles << title;
    fileDialogFolders << folder;
    return openFileNames.isEmpty() ? QString() : openFileNames.takeFirst();
}

QStringList TRecordingDialogs::GetOpenFileNames(const QString &title, const QString &folder,
                                               const QString &)
{
    fileDialogTitles << title;
    fileDialogFolders << folder;
    return openFileLists.isEmpty() ? QStringList() : openFileLists.takeFirst();
}

QString TRecordingDialogs::GetExistingDirectory(const QString &title, const QString &folder)
{
    fileDialogTitles << title;
    fileDialogFolders << folder;
    return folderNames.isEmpty() ? QString() : folderNames.takeFirst();
}

QString TRecordingDialogs::GetSaveFileName(const QString &title, const QString &folder,
                                           const QString &)
{
    fileDialogTitles << title;
    fileDialogFolders << folder;
    return saveFileNames.isEmpty() ? QString() : saveFileNames.takeFirst();
}

namespace {

// Finds its entry by index, because a later append may move the list's elements. The list belongs
// to the TRecordingDialogs, which must outlive the box.
class TRecordingProgress : public IProgress
{
public:
    TRecordingProgress(QList<TRecordedProgress> &list, qsizetype index) : list(list), index(index)
    {
    }
    ~TRecordingProgress() override
    {
        // Clear may have emptied the list while the box was still open.
        if (index < list.size())
            list[index].ended = true;
    }
    void SetProgress(qint64 done) override
    {
        if (index < list.size())
            list[index].done = done;
    }

private:
    QList<TRecordedProgress> &list;
    qsizetype index;
};

} // namespace

std::unique_ptr<IProgress> TRecordingDialogs::BeginProgress(const QString &text, qint64 total)
{
    progress.append({text, total, 0, false});
    return std::make_unique<TRecordingProgress>(progress, progress.size() - 1);
}

int TRecordingDialogs::ExecModal(QDialog *dialog)
{
    modalWindows << dialog;
    return onExecModal ? onExecModal(dialog) : int(mrCancel);
}

int TRecordingDialogs::ExecOptionalModal(QDialog *dialog)
{
    optionalWindows << dialog;
    return onOptionalModal ? onOptionalModal(dialog) : int(mrCancel);
}
