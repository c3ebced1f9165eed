#pragma once

#include <QByteArray>
#include <QString>

// Backslash escapes for texts given on the command line and for bytes shown
// in the log: \r \n \t \0 \\ \" and \xHH (one or two hexadecimal digits).

// Printable ASCII stays as it is (except \ and "), everything else is escaped.
QByteArray EscapeBytes(const QByteArray &bytes);

// Gives false, with the reason in error, for an unknown escape or a trailing
// backslash; bytes is then left alone.
bool UnescapeText(const QByteArray &text, QByteArray &bytes, QString &error);
