#pragma once
// The one exception type of the program, and the assertion that raises it.

#include <QString>
#include <stdexcept>

class EKorvelError : public std::runtime_error
{
public:
    explicit EKorvelError(const QString &message)
        : std::runtime_error(message.toStdString()), text(message)
    {
    }
    QString Message() const { return text; }

private:
    QString text;
};

// A file that cannot be opened, read or written, where the caller reports input and output
// failures with a message of its own.
class EInOutError : public EKorvelError
{
public:
    using EKorvelError::EKorvelError;
};

// The text of any error: an EKorvelError's message, or what() of any other exception.
QString ErrorText(const std::exception &error);

// A source file's path below the project root without its extension, as assertion
// messages name it: "KorvelShared/SteppingStage".
QString SourcePathForAssertion(const char *file);

// "text (KorvelShared/SteppingStage, line 581)"
QString AssertionMessage(const QString &text, const char *file, int line);

// An internal consistency check. A failed one raises EKorvelError with the check's text
// followed by the source path and line, whatever the build type.
#define KORVEL_ASSERT(condition, text)                                                             \
    do {                                                                                           \
        if (!(condition))                                                                          \
            throw EKorvelError(AssertionMessage((text), __FILE__, __LINE__));                      \
    } while (false)

// The same check for the units whose assertion texts name a fixed line ("Bad idx ...
// (DGen/DIntegerList, line 137)"): operators quote these texts in their reports, so the line
// stays the one they know wherever the check sits in today's file.
#define KORVEL_ASSERT_AT_LINE(condition, text, line)                                               \
    do {                                                                                           \
        if (!(condition))                                                                          \
            throw EKorvelError(AssertionMessage((text), __FILE__, (line)));                        \
    } while (false)
