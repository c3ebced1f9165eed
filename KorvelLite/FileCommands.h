#pragma once
// The File menu's commands: New and Re-open, which make or open the current logging files (a
// point-counting pair, or the point logger's one file), with their checks and offers; the key
// mapping, the classification scheme and the ternary diagram, which work on the settings and
// the current pair. (Exporting a count is CountExportCommands'.)

#include <QString>
#include <QStringList>
#include <exception>

class CKLState;
class TSteppingStage;
struct TApplicationForms;

class TFileCommands
{
public:
    TFileCommands(TApplicationForms &forms, CKLState *klState, TSteppingStage *stage);

    // File ▸ New: true when the files now in force are valid, the new ones or, when none could
    // be made, the previous ones kept.
    bool New();
    // File ▸ Re-open: true when the file (or the pair) opened is valid.
    bool Reopen();
    bool CreatePointCountingFiles();
    bool CreatePointLoggerFile();
    // A new logging file that cannot be written: the message names it and why, and the files
    // the program used before stay in force together.
    void ReportUnwritableLoggingFile(const QString &name, const std::exception &error,
                                     const QString &previous1, const QString &previous2);

    void KeyMapping();
    void ClassificationScheme();
    // The diagram stays open beside the main window; the current pair, when it is a count that
    // can be read, is its first count.
    void TernaryDiagram();

private:
    QString ChooseNewLoggingFile(const QString &title);
    QString ChooseSecondLoggingFile();
    bool ReopenLoggingFiles();
    bool ReopenPointCountingPair();
    void ReportReopenErrors(const QStringList &errors);
    QString FileOfErrors(const QStringList &errors) const;

    TApplicationForms &forms;
    CKLState *klState;
    TSteppingStage *stage;
};
