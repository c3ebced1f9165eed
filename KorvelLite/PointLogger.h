#pragma once
// The point-logger run. The operator drives the stage freely (jog buttons, typed logger
// coordinates, the origin, logged points) and logs the positions of points of interest with a
// sample name and a comment into a table, in the logger's frame measured from an origin the
// operator chooses. The table is the point-logger file: read when the run opens, written back
// when it closes with OK and left as it was on Cancel.

#include "PointLoggerFile.h"
#include "TextFile.h"

#include <QDialog>
#include <QList>
#include <QPoint>

class CKLState;
class IProgress;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class TJogButtons;
class TMicroscopeSlide;
class TSteppingStage;
class TdlgReportErrors;

class TfrmPointLogger : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPointLogger(QWidget *parent = nullptr);
    ~TfrmPointLogger() override;

    // Keeps the objects of the run (not owned) and gives true. The header's problems are
    // listed in reportErrors (a dialog of the window's own when none is given).
    bool SetUp(TSteppingStage *sStage, TMicroscopeSlide *mSlide, CKLState *loggingState,
               TdlgReportErrors *reportErrors = nullptr);
    // The opening of the run, done before the window appears: the debug file, file 1 into
    // the table, the stage position. A file 1 that cannot be read raises EInOutError, and
    // the window is not to be shown.
    void FormShow();

    // Fields, besides the controls.
    qint32 xOrigin = 0;
    qint32 yOrigin = 0;
    qint32 xOriginPrevious = 0;
    qint32 yOriginPrevious = 0;
    // The table cell under the last mouse press: row 0 is the header row, data rows count
    // from 1; -1 off the cells.
    qint32 iCursorRow = -1;
    qint32 iCursorCol = -1;
    TTextFileWriter logFile;
    CKLState *klState = nullptr;                 // not owned
    TMicroscopeSlide *microscopeSlide = nullptr; // not owned
    TSteppingStage *steppingStage = nullptr;     // not owned

    QPoint Origin() const { return {xOrigin, yOrigin}; }
    QList<TLoggedPoint> LoggedPoints() const;

    void ReadPointLogger1();
    void ParsePointLoggerHeader(const QString &line);
    void WritePointLogger1();
    void ShowCurrentPosition();

    // The window's commands.
    void btnAddPointClick();
    void btnGoToOriginClick();
    void btnSetOriginClick();
    void edtXExit();
    void edtYExit();
    void edtFileNameChange();
    void edtFileNameExit();
    void strGridLoggedPointsDblClick();
    void mnuUseCommentClick();
    void mnuDeletePointClick();
    void mnuGoToPointClick();
    void btnHelpClick();

    TJogButtons *jogButtons = nullptr;

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    QWidget *BuildOriginGroup();
    QWidget *BuildRecordGroup();
    QWidget *BuildJogCross();
    void BuildTable();
    QWidget *BuildButtonPanel();

    void ShowOrigin();
    QString OutsideTravel(QPoint stageTarget, QPoint typed) const;
    void TypedCoordinatesExit(const char *routine);
    void MoveStageToLogger(QPoint logger);
    void StageMoved();
    void SetPoints(const QList<TLoggedPoint> &points, IProgress *progress = nullptr);
    void AppendPoint(const TLoggedPoint &point);
    void SetRow(int row, const TLoggedPoint &point);
    TLoggedPoint PointAt(int dataRow) const;
    int DataRowCount() const;
    // The data row (from 0) of the last mouse press, made the current row; -1 when the press
    // was not on a data row.
    int CursorDataRow();
    template <class TCommand> void Guarded(const char *routine, TCommand &&command);

    void TraceLogging(const QString &text);
    void StartDebugReportLogging();
    void TerminateDebugReportLogging();

    bool closing = false;
    TdlgReportErrors *dlgReportErrors = nullptr;
    TdlgReportErrors *ownReportErrors = nullptr;

    QLabel *lblOrigin = nullptr;
    QPushButton *btnSetOrigin = nullptr;
    QPushButton *btnGoToOrigin = nullptr;
    QLineEdit *edtFileName = nullptr;
    QLineEdit *edtX = nullptr;
    QLineEdit *edtY = nullptr;
    QLineEdit *edtComment = nullptr;
    QPushButton *btnAddPoint = nullptr;
    QTableWidget *strGridLoggedPoints = nullptr;
    QMenu *popUpMnuLoggedPoints = nullptr;
    QAction *mnuUseComment = nullptr;
    QAction *mnuDeletePoint = nullptr;
    QAction *mnuGoToPoint = nullptr;
    QLabel *lblPositionInInternalCoords = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
};
