#include "KorvelNews.h"

#include "Dialogs.h"
#include "FileLimits.h"
#include "Hourglass.h"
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

// The text of the lines for the box. The box lays out each paragraph whole, in a time that
// grows with the square of its length, so a line far longer than any sentence (a damaged file
// of one line of a megabyte took minutes) is given as paragraphs of at most a screenful; a real
// news line is not touched.
QString NewsText(const QStringList &lines)
{
    constexpr int longestParagraph = 1024;
    QStringList paragraphs;
    for (const QString &line : lines) {
        if (line.size() <= longestParagraph) {
            paragraphs << line;
            continue;
        }
        for (qsizetype at = 0; at < line.size(); at += longestParagraph)
            paragraphs << line.mid(at, longestParagraph);
    }
    return paragraphs.join(QLatin1Char('\n'));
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
    // The whole text is laid out in the box: a file far larger than any news would take the
    // memory of many times its size.
    if (QFileInfo(fileName).size() > FileLimits::newsFileBytes) {
        ShowError(QStringLiteral("TfrmKorvelNews.FormShow error: The file ") + fileName +
                  QStringLiteral(" is larger than ") +
                  FileLimits::ByteLimitText(FileLimits::newsFileBytes) +
                  QStringLiteral(", far larger than any news file; it was not read."));
        return;
    }
    QStringList lines;
    QString error;
    bool read = false;
    {
        const THourglass hourglass;
        read = ReadTextLines(fileName, lines, &error);
        if (read)
            memoNews->setPlainText(NewsText(lines));
    }
    if (!read)
        ShowError(QStringLiteral("TfrmKorvelNews.FormShow error: ") + error);
}
