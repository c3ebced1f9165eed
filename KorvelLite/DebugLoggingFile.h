#pragma once
// The debug files of the logging runs, "DebugLogging00.dbg", "DebugLogging01.dbg", ... in the
// documents folder: a run takes the first that does not exist, otherwise the one left
// untouched longest, so that the last few runs stay on the disk.

#include <QString>

QString DebugLoggingFileName(const QString &folder, int number);
// The file a run of the given number of files (3 for point counting) writes to; every file
// whose age cannot be read is reported and passed over. Empty when none can be taken.
QString ChooseDebugLoggingFile(const QString &folder, int numberOfFiles);
