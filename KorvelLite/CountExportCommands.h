#pragma once
// File > Export points... and Export summary...: the count whose files the logging options
// name, written as the tidy CSV or JSON korvel-report writes, through the save dialog (the
// format follows the name's extension: .json, otherwise .csv), asking before a file is
// replaced, and replaced durably. Every problem ends in a message; the count's own files are
// only read.

class CKLState;
class TSteppingStage;

// True when a file was written.
bool ExportCountPoints(const CKLState &klState, const TSteppingStage *stage);
// On the virtual thin section the training report is written beside the summary (its name
// with "-training" for "-summary"), in the same format; the stage's geometry places its points.
bool ExportCountSummary(const CKLState &klState, const TSteppingStage *stage = nullptr);
