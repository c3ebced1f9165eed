#include "KorvelNews.h"

#include "Dialogs.h"
#include "KorvelLiteLib.h"
#include "NamedControl.h"
#include "SystemInfo.h"
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString newsFileName = QStringLiteral("KorvelNews.txt");

QString ExistingFile(const QString &folder, const QString &name)
{
    const QFileInfo info(QDir(folder).filePath(name));
    return info.isFile() ? QDir::toNativeSeparators(info.absoluteFilePath()) : QString();
}

} // namespace

TfrmKorvelNews::TfrmKorvelNews(QWidget *parent) : QDialog(parent), dataFolders(DataFolders())
{
    FormCreate();
}

void TfrmKorvelNews::FormCreate()
{
    setObjectName(QStringLiteral("frmKorvelNews"));
    setWindowTitle(QStringLiteral("Korvel News"));
    memoNews = NamedControl<QPlainTextEdit>(this, "memoNews");
    memoNews->setReadOnly(true);
    memoNews->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A text file is laid out for a fixed-pitch font: its underlines and indents line up.
    memoNews->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memoNews);
    resize(640, 480);
}

void TfrmKorvelNews::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

QString TfrmKorvelNews::FindNewsFile() const
{
    const QString current = SystemInfo::CurrentDirectory();
    QString found = ExistingFile(current, newsFileName);
    for (int i = 0; found.isEmpty() && i < dataFolders.size(); ++i)
        found = ExistingFile(dataFolders.at(i), newsFileName);
    if (!found.isEmpty())
        return found;
    // Sorted by name, so that the same folder always gives the same file.
    const QStringList matches =
        QDir(current).entryList({QStringLiteral("KorvelNews*.txt")}, QDir::Files, QDir::Name);
    return matches.isEmpty() ? QString() : ExistingFile(current, matches.first());
}

void TfrmKorvelNews::FormShow()
{
    memoNews->clear();
    const QString fileName = FindNewsFile();
    if (fileName.isEmpty()) {
        setWindowTitle(QStringLiteral("Korvel News"));
        MessageDlg(QStringLiteral("Cannot find file ") + newsFileName +
                       QStringLiteral(" on current directory (") +
                       QDir::toNativeSeparators(SystemInfo::CurrentDirectory()) +
                       QStringLiteral(")"),
                   TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
        return;
    }
    setWindowTitle(QStringLiteral("Korvel News (file = ") + fileName + QStringLiteral(")"));
    LoadNewsFile(fileName);
}

void TfrmKorvelNews::LoadNewsFile(const QString &fileName)
{
    QStringList lines;
    QString error;
    if (!ReadTextLines(fileName, lines, &error)) {
        ShowError(QStringLiteral("TfrmKorvelNews.FormShow error: ") + error);
        return;
    }
    memoNews->setPlainText(lines.join(QLatin1Char('\n')));
}
