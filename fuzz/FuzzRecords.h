#pragma once
// Records as the point-counting run writes them, made from the fuzzer's bytes.

#include "FuzzSupport.h"
#include "PointCountKeys.h"

#include <QString>

// A delimiter the logging options accept: often the comma or the tab the program starts
// with, otherwise any other the options dialog lets through.
QChar FuzzDelimiter(TFuzzInput &input);
// A key the run accepts and the character and code it logs; false when the bytes name none.
bool FuzzLoggedKey(TFuzzInput &input, const TPointCountKeyRules &rules, qint32 &code,
                   QChar &loggedChar);
// A comment as the comment dialog hands it over: printable, in the files' code page, trimmed.
QString FuzzComment(TFuzzInput &input);
