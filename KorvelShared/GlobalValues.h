#pragma once
// The process-wide values every part shares: the documents folder, the trace file
// "DebugStepper.txt" and the two key codes kept in the registry.

#include "KORlibUtils.h"
#include "TextFile.h"
#include "TraceSink.h"

#include <QDateTime>
#include <QString>

class CGlobalValues : public ITraceSink
{
public:
    CGlobalValues();
    ~CGlobalValues() override; // saves the key codes, then flushes and closes the trace file
    CGlobalValues(const CGlobalValues &) = delete;
    CGlobalValues &operator=(const CGlobalValues &) = delete;

    QString defaultDirectory;
    qint32 missingValue = missingValueMarker;
    QString debugStepperFileName;
    TTextFileWriter dbgStepperFile;
    qint32 iBackArrowKey = 0;
    qint32 iBackSpaceKey = 0;

    // One whole line to the trace file (dropped while the file is not open). A line that
    // takes the file past traceFileLimit ends it: it becomes "DebugStepper.1.txt" (the older
    // ones move on to .2 and .3, the oldest of them is deleted) and the lines that follow go
    // to a new "DebugStepper.txt". A file already past the limit at start-up is moved on too.
    void WriteTraceLine(const QString &line) override;
    void FlushTrace() override;

    static constexpr qint64 defaultTraceFileLimit = 10 * 1024 * 1024;
    static constexpr int keptOldTraceFiles = 3;
    qint64 traceFileLimit = defaultTraceFileLimit;

    static constexpr const char *registryKey = "\\Software\\KorvelShared";
    static constexpr qint32 defaultBackArrowKey = 37;
    static constexpr qint32 defaultBackSpaceKey = 8;

private:
    bool LoadSharedGlobalValuesFromRegistry();
    bool WriteSharedGlobalValuesToRegistry();
    void OpenTraceFile();
    void StartNewTraceFile();

    qint64 traceFileBytes = 0; // the current trace file's size, the lines written included
};

// The name of the n-th older trace file beside the current one: "DebugStepper.1.txt" for 1.
QString OlderTraceFileName(const QString &traceFile, int n);

// The start-of-run line of the trace file: the moment as a day number (days since
// 30 December 1899, the time of day as the fraction) in 23 characters,
// " 4.03305000000000E+0004" for noon on 1 June 2010.
QString DayNumberTraceLine(const QDateTime &moment);

// Created by the main window at start-up, released last when it closes.
extern CGlobalValues *globalShared;
