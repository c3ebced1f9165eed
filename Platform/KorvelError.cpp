/*
 * Builds the texts of errors and failed assertions, naming a source file relative to
 * KORVEL_SOURCE_ROOT when the build defines one.
 */
#include "KorvelError.h"

#include <QFileInfo>

#ifndef KORVEL_SOURCE_ROOT
#define KORVEL_SOURCE_ROOT ""
#endif

QString ErrorText(const std::exception &error)
{
    if (const auto *korvel = dynamic_cast<const EKorvelError *>(&error))
        return korvel->Message();
    return QString::fromUtf8(error.what());
}

QString SourcePathForAssertion(const char *file)
{
    QString path = QString::fromUtf8(file);
    const QString root = QString::fromUtf8(KORVEL_SOURCE_ROOT);
    if (!root.isEmpty() && path.startsWith(root))
        path = path.mid(root.size());
    const int dot = path.lastIndexOf('.');
    const int slash = path.lastIndexOf('/');
    // Only a dot after the last slash starts an extension: "a/Main.cpp" becomes "a/Main", while
    // "a.b/Main" stays whole.
    if (dot > slash)
        path.truncate(dot);
    return path;
}

QString AssertionMessage(const QString &text, const char *file, int line)
{
    return QStringLiteral("%1 (%2, line %3)").arg(text, SourcePathForAssertion(file)).arg(line);
}
