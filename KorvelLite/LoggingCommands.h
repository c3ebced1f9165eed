#pragma once
// The Logging menu's commands: a new or a resumed run of the current logging mode, point
// counting or point logging, in the run's window over the main window; and the blind recount
// of an existing count.

#include <QPoint>
#include <QString>
#include <QVector>

class CGlobalValues;
class QWidget;
class CKLState;
class TMicroscopeSlide;
class TSteppingStage;
struct TApplicationForms;
struct TCountIdentity;

class TLoggingCommands
{
public:
    TLoggingCommands(TApplicationForms &forms, TSteppingStage *stage, TMicroscopeSlide *slide,
                     CKLState *klState, CGlobalValues *globalValues);

    void Log();
    void Resume();
    // Two counts of the same points compared, in a window over owner; the counts are only
    // read.
    void Agreement(QWidget *owner);
    // A count chosen and its keys compared with the virtual section's true minerals, in a
    // window over owner; the count is only read.
    void Training(QWidget *owner);
    // Chooses a count and visits its positions again with its keys hidden, in a new pair of
    // files described as its recount; true when the new pair became the current one.
    bool Recount();

private:
    void RunPointLogger();
    // identity (may be null) is written beside the pair once the run is set up, and its end
    // time when the run closes; positions (if any) are visited instead of the pattern.
    void RunPointCounting(int logMode, const QString &errorPrefix, TCountIdentity *identity,
                          const QVector<QPoint> &positions = {});
    // The operator's answers; false when the operator skipped.
    bool AskIdentity(TCountIdentity &identity);
    void RecordSection(TCountIdentity &identity) const;
    // The training report of the count in file, over owner. At the end of a count it is shown
    // only when the camera is the virtual section and a key of the count is named after one of
    // its minerals, and it says nothing otherwise.
    void ShowTraining(QWidget *owner, const QString &file, bool atEndOfCount);
    QString RecountFolder() const;
    bool CreateRecountPair(const QString &itemised, const QString &cumulative);

    TApplicationForms &forms;
    TSteppingStage *steppingStage;
    TMicroscopeSlide *microscopeSlide;
    CKLState *klState;
    CGlobalValues *globalValues;
};
