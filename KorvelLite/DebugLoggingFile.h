#pragma once
// The debug files of the logging runs, "DebugLogging00.dbg", "DebugLogging01.dbg", ... in the
// documents folder: a run takes the first that does not exist, otherwise the one left
// untouched longest, so that the last few runs stay on the disk.

#include <QString>

class TSteppingStage;
class TTextFileWriter;

QString DebugLoggingFileName(const QString &folder, int number);
// The file a run of the given number of files (3 for point counting) writes to; every file
// whose age cannot be read is reported and passed over. Empty when none can be taken.
QString ChooseDebugLoggingFile(const QString &folder, int numberOfFiles);

// Creates the debug file of a run that starts now (one of numberOfFiles in folder) and writes
// its first lines: when the run started, where the stage stands and the run's logging files.
// The name of the file taken; empty when none could be taken or created.
QString StartRunDebugFile(TTextFileWriter &file, const QString &folder, int numberOfFiles,
                          const TSteppingStage *stage, const QString &file1,
                          const QString &file2);
// Writes the line that closes a run's debug file, flushes and closes it; nothing when it is
// not open.
void EndRunDebugFile(TTextFileWriter &file);
