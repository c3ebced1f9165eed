/*
 * Carries the logging options between the registry and memory: the constructor sets fallbacks and
 * then loads, and the destructor saves. Loading repairs what it reads, so a missing or odd value
 * becomes a usable default, and saving leaves blank texts unwritten. Flags, the mode and the
 * channel list travel as text, each through a pair of functions that must stay the inverse of one
 * another. Both directions catch standard exceptions, report them in a message and return false.
 */
#include "KorvelLiteState.h"
#include "RegistryValues.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "KORlibUtils.h"
#include "Registry.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

namespace {

// These texts are both shown by KorvelLiteLogModeToStr and stored in the registry. If the point
// logger's text changes, a mode stored under the old text loads as point counting.
const QString pointCountingText = QStringLiteral("Point counting");
const QString pointLoggerText = QStringLiteral("Point logger");

// Must write exactly the "Y" that ReadFlag looks for, or a saved true flag would load as false.
QString YesNo(bool flag)
{
    return flag ? QStringLiteral("Y") : QStringLiteral("N");
}

// Only an exact "Y" is true; "y", "Yes" and a missing value are false.
bool ReadFlag(const TRegistry &registry, const QString &name)
{
    return registry.ReadString(name) == QLatin1String("Y");
}

// A blank value leaves whatever the registry already holds under that name; it does not erase it.
void WriteIfNotBlank(TRegistry &registry, const QString &name, const QString &value)
{
    if (!TrimmedText(value).isEmpty())
        registry.WriteString(name, value);
}

// Tests for the same characters at which ItemsFromCommaText ends an item, plus the quote itself.
// The two must agree, or an item would come back split. An empty item needs no quotes: between two
// commas it is read back as empty.
bool NeedsQuotes(const QString &item)
{
    for (const QChar c : item) {
        if (c.unicode() <= 32 || c == QLatin1Char(',') || c == QLatin1Char('"'))
            return true;
    }
    return false;
}

// Every control character separates items, NUL included: a character that is neither part of
// an item nor a separator would stop the reading where it stands.
bool IsBlank(QChar c)
{
    return c.unicode() <= 32;
}

// A quoted item starting at position at (the opening quote); at moves past the closing quote.
QString TakeQuotedItem(const QString &text, int &at)
{
    // For the text "a""b",c the doubled quote adds one quote and the single one ends the item,
    // giving a"b with at left on the comma. Without a closing quote the item runs to the end of
    // the text.
    QString item;
    ++at;
    while (at < text.size()) {
        if (text[at] == QLatin1Char('"')) {
            // The bound is checked first because the quote may be the last character of the text.
            if (at + 1 < text.size() && text[at + 1] == QLatin1Char('"')) {
                item += QLatin1Char('"');
                at += 2;
                continue;
            }
            ++at;
            break;
        }
        item += text[at++];
    }
    return item;
}

} // namespace

QString KorvelLiteLogModeToStr(int logMode)
{
    return logMode == lmPointLogger ? pointLoggerText : pointCountingText;
}

TKorvelLiteLogMode KorvelLiteLogModeFromStr(const QString &strLogMode)
{
    return strLogMode == pointLoggerText ? lmPointLogger : lmPointCount;
}

// An index of -1, a radio group with nothing chosen, therefore means point counting.
TKorvelLiteLogMode IndexOfKorvelLiteLogMode(int index)
{
    return index == 1 ? lmPointLogger : lmPointCount;
}

QString CommaText(const QStringList &items)
{
    QStringList parts;
    for (const QString &item : items) {
        if (NeedsQuotes(item)) {
            // Inner quotes are doubled before the outer ones are added, so the outer pair stays
            // single: a"b becomes "a""b".
            QString doubled = item;
            doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            parts << QLatin1Char('"') + doubled + QLatin1Char('"');
        } else {
            parts << item;
        }
    }
    return parts.join(QLatin1Char(','));
}

QStringList ItemsFromCommaText(const QString &text)
{
    QStringList items;
    int at = 0;
    const int n = int(text.size());
    while (at < n && IsBlank(text[at]))
        ++at;
    // Each pass starts on a character that is not blank and consumes at least that one, be it a
    // quote, an item or a comma, so the loop ends. The text a,,b gives a, an empty item and b: the
    // second comma starts a pass whose item has no length.
    while (at < n) {
        if (text[at] == QLatin1Char('"')) {
            items << TakeQuotedItem(text, at);
        } else {
            const int start = at;
            while (at < n && text[at].unicode() > 32 && text[at] != QLatin1Char(','))
                ++at;
            items << text.mid(start, at - start);
        }
        while (at < n && IsBlank(text[at]))
            ++at;
        if (at < n && text[at] == QLatin1Char(',')) {
            // A comma that is the very last character still has an empty item after it, which the
            // loop would not reach: "a," gives two items.
            if (at + 1 == n)
                items << QString();
            ++at;
            while (at < n && IsBlank(text[at]))
                ++at;
        }
    }
    return items;
}

CKLState::CKLState()
{
    try {
        // The fallbacks come before the load, so the locale's delimiter stands if the key cannot
        // be opened or the reading stops early.
        ext3.clear();
        defaultDirectory = PersonalDocumentsFolder();
        delimiterAscii = FileDelimiterForLocale().unicode();
        LoadStateFromRegistry();
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("CKLState - create error ") + QString::fromUtf8(error.what()));
    }
}

CKLState::~CKLState()
{
    // SaveStateToRegistry catches standard exceptions itself; one that left a destructor would end
    // the program.
    SaveStateToRegistry();
}

QString CKLState::FileDialogFolder() const
{
    // The stored folder may have been removed or renamed since the last run, so it is used only if
    // it still exists.
    if (!TrimmedText(lastDirectory).isEmpty() && QFileInfo(lastDirectory).isDir())
        return lastDirectory;
    if (!TrimmedText(lgFileName1).isEmpty()) {
        // Only the folder has to exist, not the logging file. A name without a path is taken
        // relative to the current folder.
        const QFileInfo file(lgFileName1);
        if (file.absoluteDir().exists())
            return QDir::toNativeSeparators(file.absolutePath());
    }
    return PersonalDocumentsFolder();
}

void CKLState::UseDefaultsForUnopenableKey()
{
    // Options not set here, such as the log mode, the skip key and the delimiter, keep the values
    // they had before the load.
    lastDirectory = PersonalDocumentsFolder();
    lgFileName1.clear();
    lgFileName2.clear();
    ext1 = defaultExt1;
    ext2 = defaultExt2;
    caseSignificant = false;
    loggingAlwaysOnTop = false;
    numericKeypad = 0;
}

bool CKLState::LoadStateFromRegistry()
{
    // Values go straight into the fields as they are read, so after an exception the earlier ones
    // are new and the later ones unchanged.
    try {
        TRegistry registry;
        if (!registry.OpenKey(QString::fromLatin1(registryKey), true)) {
            UseDefaultsForUnopenableKey();
            return false;
        }
        lastDirectory = registry.ReadString(QStringLiteral("File_Directory"));
        lgFileName1 = registry.ReadString(QStringLiteral("Log_File_1"));
        lgFileName2 = registry.ReadString(QStringLiteral("Log_File_2"));
        ext1 = NormaliseExtension(registry.ReadString(QStringLiteral("File_Ext_1")));
        // A missing second extension must not fall back to the first file's default: files
        // "x.txt" and "x.lg1" would put this count over another count's itemised file.
        const QString storedExt2 = registry.ReadString(QStringLiteral("File_ext_2"));
        ext2 = TrimmedText(storedExt2).isEmpty() ? defaultExt2 : NormaliseExtension(storedExt2);
        // Two equal extensions are separated here: "lg1" stored twice gives "lg1" and "lg2". A
        // second extension that normalises to nothing also becomes "lg2".
        if (TrimmedText(ext2).isEmpty() || ext2 == ext1)
            ext2 = defaultExt2;
        // A first extension of "lg2" would otherwise name both files alike, and every rewrite
        // of the cumulative file would overwrite the itemised one.
        if (ext2 == ext1)
            ext2 = defaultExt1;
        caseSignificant = ReadFlag(registry, QStringLiteral("Case_Significant"));
        logMode = KorvelLiteLogModeFromStr(registry.ReadString(QStringLiteral("LogMode")));
        loggingAlwaysOnTop = ReadFlag(registry, QStringLiteral("Logging_Window_Always_On_Top"));
        const QString channels = registry.ReadString(QStringLiteral("Isolated_Channels"));
        // A blank value leaves the list as it is instead of emptying it.
        if (!TrimmedText(channels).isEmpty())
            strLstIsolatedChannels = ItemsFromCommaText(channels);
        numericKeypad = ReadRegistryInteger(registry, QStringLiteral("Numeric_Keypad"), 0);
        // The third argument is the fallback; 32 is the space bar, the same as the field's initial
        // value.
        skipKeyAscii = ReadRegistryInteger(registry, QStringLiteral("Skip_Key_ASCII"), 32);
        delimiterAscii = ReadRegistryInteger(registry, QStringLiteral("Delimiter_ASCII"),
                                             FileDelimiterForLocale().unicode());
        useBackSpace = ReadFlag(registry, QStringLiteral("Use_Back_Space"));
        useBackArrow = ReadFlag(registry, QStringLiteral("Use_Back_Arrow"));
        return true;
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("LoadStateFromRegistry, state may be incomplete: ") +
                    QString::fromUtf8(error.what()));
        return false;
    }
}

bool CKLState::SaveStateToRegistry()
{
    try {
        TRegistry registry;
        if (!registry.OpenKey(QString::fromLatin1(registryKey), true)) {
            MessageDlg(QStringLiteral("Cannot save state because root key \\Software\\Korvel does "
                                      "not exist and we cannot create it."),
                       TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
            return false;
        }
        WriteIfNotBlank(registry, QStringLiteral("File_Directory"), lastDirectory);
        WriteIfNotBlank(registry, QStringLiteral("Log_File_1"), lgFileName1);
        WriteIfNotBlank(registry, QStringLiteral("Log_File_2"), lgFileName2);
        // A negative count is replaced by its default, so -1 is stored as 2 header lines.
        registry.WriteString(
            QStringLiteral("Header_Lines"),
            QString::number(nHeaderLines < 0 ? defaultnHeaderLines : nHeaderLines));
        registry.WriteString(QStringLiteral("Fields_Per_Line"),
                             QString::number(nFieldsLg1 < 0 ? defaultNFieldsLg1 : nFieldsLg1));
        WriteIfNotBlank(registry, QStringLiteral("File_Ext_1"), NormaliseExtension(ext1));
        if (TrimmedText(ext2) != TrimmedText(ext1))
            WriteIfNotBlank(registry, QStringLiteral("File_Ext_2"), NormaliseExtension(ext2));
        registry.WriteString(QStringLiteral("Case_Significant"), YesNo(caseSignificant));
        registry.WriteString(QStringLiteral("Logging_Window_Always_On_Top"),
                             YesNo(loggingAlwaysOnTop));
        registry.WriteString(QStringLiteral("LogMode"), KorvelLiteLogModeToStr(logMode));
        // An empty list is not written, so the channels stored earlier remain.
        if (!strLstIsolatedChannels.isEmpty())
            registry.WriteString(QStringLiteral("Isolated_Channels"),
                                 CommaText(strLstIsolatedChannels));
        registry.WriteString(QStringLiteral("Numeric_Keypad"), QString::number(numericKeypad));
        registry.WriteString(QStringLiteral("Skip_Key_ASCII"), QString::number(skipKeyAscii));
        registry.WriteString(QStringLiteral("Delimiter_ASCII"), QString::number(delimiterAscii));
        registry.WriteString(QStringLiteral("Use_Back_Space"), YesNo(useBackSpace));
        registry.WriteString(QStringLiteral("Use_Back_Arrow"), YesNo(useBackArrow));
        return true;
    } catch (const std::exception &error) {
        // Runs from the destructor at program end: the user must learn that options were lost.
        MessageDlg(QStringLiteral("SaveStateToRegistry, state may not have been saved: ") +
                       QString::fromUtf8(error.what()),
                   TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
        return false;
    }
}

void CKLState::LogModeChanged()
{
    // Only the two names in memory go. The mode itself is not set here, and because blank names
    // are not saved, the registry keeps the former ones.
    lgFileName1.clear();
    lgFileName2.clear();
}

QString CKLState::SkipKeyToText(qint32 iAscii) const
{
    if (skipKeyAscii < 0)
        return QStringLiteral("No \"Skip\" key has been specified");
    if (iAscii == 32)
        return QStringLiteral("\"Skip\" key = Space Bar");
    // Code 46 is shown as "."; codes below 32 have no visible sign and fall through to the last
    // text.
    if (iAscii > 32)
        return QStringLiteral("\"Skip\" key = \"") + QChar(char16_t(iAscii)) + QLatin1Char('"');
    return QStringLiteral("\"Skip\" key = [Unprintable character]");
}

QString CKLState::NormaliseExtension(const QString &text) const
{
    const QString trimmed = TrimmedText(text);
    if (trimmed.isEmpty())
        return defaultExt1;
    // Everything after the first dot is kept: ".txt" has p = 1 and n = 4, leaving the last 3
    // characters, "txt". With no dot p is 0 and the whole text stays. "a.b.c" gives "b.c".
    const int p = int(text.indexOf(QLatin1Char('.'))) + 1; // 1-based; 0 when there is none
    const int n = int(trimmed.size());
    if (p < n)
        return trimmed.right(n - p);
    // Reached when the dot is the last character, as in "lg1.", where p and n are both 4.
    return QString();
}
