#pragma once
// File > Export points... and Export summary...: the count whose files the logging options
// name, written as the tidy CSV or JSON korvel-report writes, through the save dialog (the
// format follows the name's extension: .json, otherwise .csv), asking before a file is
// replaced, and replaced durably. Every problem ends in a message; the count's own files are
// only read.

#include "TidyExport.h"

#include <QString>

class CKLState;
class TSteppingStage;
struct TTrainingReport;

// True when a file was written.
bool ExportCountPoints(const CKLState &klState, const TSteppingStage *stage);
// On the virtual thin section the training report is written beside the summary (its name
// with "-training" for "-summary"), in the same format; the stage's geometry places its points.
bool ExportCountSummary(const CKLState &klState, const TSteppingStage *stage = nullptr);

// The training report beside the summary exported as summaryName ("S1-summary.csv" gives
// "S1-training.csv"), in format, when training applies to it: the count has points and a key
// named after a mineral of the section. An existing file is replaced only when the user says
// so. True when nothing needed writing or the file was written; false after a message.
bool WriteTrainingBeside(const QString &summaryName, const TTrainingReport &report,
                         TExportFormat format);
