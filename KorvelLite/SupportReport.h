#pragma once
// What the about box tells the maker about an installation: the report it puts on the
// clipboard and the body of the support e-mail, both gathered from the system, the registry,
// the program and the stage. Every part is gathered on its own, so that one failure is
// reported in its place and the rest still comes.

#include <QString>
#include <QStringList>

class TMicroscopeSlide;
class TSteppingStage;

// The version this program reports, and its date.
QString KorvelLiteVersion();
QString KorvelLiteVersionDate();

// The subject of every support e-mail.
QString SupportMailSubject();

// The stage's settings report; the single line "Failed to ReportCurrentStepperValues" when
// it cannot be made (no stage, say).
QStringList StageValuesReport(const TSteppingStage *stage);
// The slide's settings report; "Failed to ReportCurrentSlideValues" when it cannot be made.
QStringList SlideValuesReport(const TMicroscopeSlide *slide);

// What the about box knew about the stage and the slide when it was shown.
struct TSupportSnapshot
{
    const TSteppingStage *stage = nullptr; // read again for the report's current values
    QString versionName;                   // the program file as the main window named it
    QStringList stStageValues;
    QStringList mScopeSlideValues;
};

// The clipboard report, one line per entry (an empty entry is a blank line).
QStringList SupportReportLines(const TSupportSnapshot &snapshot);
// The support e-mail's body: its items joined by "~".
QString SupportEmailBody(const TSupportSnapshot &snapshot);

// A "mailto:" link whose subject and body are percent-encoded, so that no character of
// theirs ("&", "#", "?", a line break) can end a field or start another.
QString MailtoUrl(const QString &address, const QString &subject, const QString &body);

// Opens the desktop's mail program on a "mailto:" link, started without a shell; a failure
// is shown as an error of the calling routine.
void OpenMailLink(const QString &url, const QString &routine);
