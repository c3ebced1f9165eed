#pragma once
// The logging options and the names of the current logging files. One object lives for the
// whole run; it loads itself from "\Software\KorvelLite" when created and saves itself when
// destroyed, so options changed in dialogs reach the registry only at program end.

#include <QString>
#include <QStringList>
#include <QtGlobal>

enum TKorvelLiteLogMode : quint8 { lmPointCount = 0, lmPointLogger = 1 };

// "Point logger" for 1, "Point counting" for any other value.
QString KorvelLiteLogModeToStr(int logMode);
// lmPointLogger only for exactly "Point logger".
TKorvelLiteLogMode KorvelLiteLogModeFromStr(const QString &strLogMode);
// The mode of a radio group's item: 1 is the point logger, every other index point counting.
TKorvelLiteLogMode IndexOfKorvelLiteLogMode(int index);

class CKLState
{
public:
    CKLState();
    ~CKLState(); // saves the options
    CKLState(const CKLState &) = delete;
    CKLState &operator=(const CKLState &) = delete;

    qint32 nHeaderLines = 2;
    qint32 nFieldsLg1 = 4;
    QString ext1;
    QString ext2;
    QString ext3;
    QString lgFileName1;
    QString lgFileName2;
    QString lgFileName3;
    bool caseSignificant = false;
    qint32 defaultnHeaderLines = 2;
    qint32 defaultNFieldsLg1 = 4;
    QString lastDirectory;
    QString defaultDirectory;
    QString defaultExt1 = QStringLiteral("lg1");
    QString defaultExt2 = QStringLiteral("lg2");
    QString defaultExt3 = QStringLiteral("kmp");
    QString savedPositionsFile = QStringLiteral("KorvelLiteSavedPositions.txt");
    // The lines of that file the program did not load (a position outside the travel, a line
    // it cannot read), as they stood: written back after the positions, so none is lost.
    QStringList unusedSavedPositionLines;
    // The file was there but could not be read: it is not replaced, the positions go beside it.
    bool savedPositionsFileUnread = false;
    quint32 demoModeDelay = 9;
    TKorvelLiteLogMode logMode = lmPointCount;
    bool loggingAlwaysOnTop = false;
    qint32 numericKeypad = 0;
    bool beepInvalid = false;
    qint32 delimiterAscii = 44;
    qint32 skipKeyAscii = 32;
    bool specificKeys = false;
    bool useBackSpace = false;
    bool useBackArrow = false;
    bool debugStepper = true;
    bool ignoreShift = false;
    QStringList strLstIsolatedChannels;
    bool shownContextSensitiveHelpMessage = false;

    static constexpr const char *registryKey = "\\Software\\KorvelLite";

    // True when the key could be opened.
    bool LoadStateFromRegistry();
    bool SaveStateToRegistry();
    // A new logging mode needs new files: both logging file names are forgotten.
    void LogModeChanged();
    // Where a file dialog opens: the folder of the last logging file, else the documents
    // folder (a first run has no last folder, and the program's current folder means nothing
    // to the operator).
    QString FileDialogFolder() const;
    // The skip key as the point-counting window describes it.
    QString SkipKeyToText(qint32 iAscii) const;

private:
    QString NormaliseExtension(const QString &text) const;
    void UseDefaultsForUnopenableKey();
};

// Delphi's comma text of a string list: items joined by commas, an item quoted (inner quotes
// doubled) when it holds a blank, a control character, a comma or a double quote.
QString CommaText(const QStringList &items);
// The reverse; unquoted blanks separate items as commas do.
QStringList ItemsFromCommaText(const QString &text);
