#pragma once
// Where a component writes its trace lines. The serial port and the stage are handed one, so
// that they write into the program's trace file without knowing where it is kept.

#include <QString>

class ITraceSink
{
public:
    virtual ~ITraceSink() = default;
    virtual void WriteTraceLine(const QString &line) = 0;
    virtual void FlushTrace() = 0;
};

// The program's trace file, DebugStepper.txt, while the program's shared values exist
// (nothing is written before they are made or after they are released).
ITraceSink &ProgramTrace();
