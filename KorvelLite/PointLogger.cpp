/*
 * Lets the operator build and edit a list of stage positions that is read from a file on opening
 * and written back unless the window is cancelled. SetUp supplies the stage and the file names and
 * must come before FormShow, which reads the header and then the points into the table. The
 * table's texts are what is saved. Coordinates in the table and the boxes are relative to the
 * origin, so they are converted before the stage moves, and ShowCurrentPosition converts the
 * stage's position back afterwards. The event filter records the clicked cell, on which the double
 * click and the menu commands then work.
 */
#include "PointLogger.h"

#include "DebugLoggingFile.h"
#include "Dialogs.h"
#include "FileTextValidator.h"
#include "Hourglass.h"
#include "JogButtons.h"
#include "KORlibUtils.h"
#include "KorvelError.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "NamedControl.h"
#include "ReportErrors.h"
#include "SteppingStage.h"

#include <QAction>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <exception>

namespace {

// The header labels in BuildTable and the texts in SetRow are listed in this same order, so a
// column that is moved or added has to change in all three places.
enum TLoggerColumn { colName = 0, colX = 1, colY = 2, colDescription = 3 };
constexpr int nColumns = 4;

// The comment box, its label and the check at Add Point all hold to what the file keeps.
constexpr int commentMaxLength = descriptionReadWidth;

QString PositionText(qint32 x, qint32 y)
{
    return QStringLiteral("(%1, %2)").arg(x).arg(y);
}

// Description cells are edited in place under the rules of the comment box: characters the
// file can hold, and no more than the file reads back.
class TDescriptionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The base class picks the editor by the data's type. Only a line edit takes these limits;
        // another kind of editor would pass through unchanged.
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setMaxLength(descriptionReadWidth);
            edit->setValidator(new TFileTextValidator(edit));
            // A key the box refuses for the length is said beside it, not dropped unseen.
            QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit] {
                // The signal also comes when the validator refuses a character. A box with room
                // left must have refused for that reason, so the length message would be wrong
                // there.
                if (edit->text().size() < edit->maxLength())
                    return;
                edit->setToolTip(CommentCellFull());
                QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())),
                                   CommentCellFull(), edit);
            });
        }
        return editor;
    }
    // A cell longer than the file keeps (from an older file or the comment box) opens whole;
    // the box says that the file keeps less of it.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // The limit is raised before the base class fills the box, because a line edit cuts text
        // down to its maximum length. Were the limit 40 and the text 55 characters, the limit
        // becomes 55 for this editor and nothing is lost on opening; the next editor starts from
        // the usual limit again.
        if (edit && text.size() > edit->maxLength()) {
            edit->setMaxLength(int(text.size()));
            edit->setToolTip(CommentCellFull());
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    static QString CommentCellFull()
    {
        return QStringLiteral("The file keeps %1 characters of a comment: no more can be typed "
                              "here.")
            .arg(descriptionReadWidth);
    }
};

} // namespace

TfrmPointLogger::TfrmPointLogger(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPointLogger"));
    setWindowTitle(QStringLiteral("KorvelLite: Point Logger"));
    // The controls are built before SetUp has given the window a stage, so nothing built here may
    // read the stage at once.
    BuildControls();
    resize(780, 600);
}

TfrmPointLogger::~TfrmPointLogger() = default;

// A command that fails (a position beyond 32 bits) is reported under its routine's name, and
// the window carries on.
template <class TCommand> void TfrmPointLogger::Guarded(const char *routine, TCommand &&command)
{
    // Only exceptions derived from std::exception are caught. Whatever the command had done before
    // it threw stays done, so commands put the steps that can fail ahead of those that depend on
    // them.
    try {
        command();
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("TfrmPointLogger.") + QLatin1String(routine) +
                    QStringLiteral(" error: ") + ErrorText(error));
    }
}

// ---------------------------------------------------------------------------------------------
// Controls

void TfrmPointLogger::BuildControls()
{
    auto *top = new QHBoxLayout;
    top->addWidget(BuildOriginGroup(), 1);
    top->addWidget(BuildRecordGroup(), 1);
    // Has to run before the layout below, which adds the table this creates.
    BuildTable();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(strGridLoggedPoints, 1);
    layout->addWidget(BuildButtonPanel());
}

QWidget *TfrmPointLogger::BuildOriginGroup()
{
    auto *group = NamedControl<QGroupBox>(this, "grpOrigin", QStringLiteral("Origin"));
    lblOrigin = NamedControl<QLabel>(group, "lblOrigin", PositionText(0, 0));
    QLabel *note =
        NamedControl<QLabel>(group, "lblOriginNote",
                             QStringLiteral("(in the stepper's own intrinsic coordinate system)"));
    // The buttons hold no logic of their own: the click handlers connected below read and change
    // the origin members, and ShowOrigin brings the label into line.
    btnSetOrigin =
        NamedButton(group, "btnSetOrigin", QStringLiteral("Set Current Position as Origin"));
    btnGoToOrigin = NamedButton(group, "btnGoToOrigin", QStringLiteral("Go to Origin"));
    QLabel *nameLabel = NamedControl<QLabel>(group, "lblFileName", QStringLiteral("File name"));
    edtFileName = NamedControl<QLineEdit>(group, "edtFileName");
    // Restricts what can be typed, while the rules for a valid sample name are checked separately
    // on each change by edtFileNameChange.
    edtFileName->setValidator(new TFileTextValidator(edtFileName));
    nameLabel->setBuddy(edtFileName);
    QLabel *nameNote = NamedControl<QLabel>(
        group, "lblFileNameNote",
        QStringLiteral("(this  must be a valid UNIX file name of no more than 9 characters)"));
    nameNote->setWordWrap(true);

    auto *grid = new QGridLayout(group);
    grid->addWidget(lblOrigin, 0, 0);
    grid->addWidget(note, 0, 1);
    grid->addWidget(btnSetOrigin, 1, 0);
    grid->addWidget(btnGoToOrigin, 1, 1, Qt::AlignLeft);
    grid->addWidget(nameLabel, 2, 0);
    grid->addWidget(edtFileName, 2, 1);
    grid->addWidget(nameNote, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);

    connect(btnSetOrigin, &QPushButton::clicked, this, &TfrmPointLogger::btnSetOriginClick);
    connect(btnGoToOrigin, &QPushButton::clicked, this, &TfrmPointLogger::btnGoToOriginClick);
    connect(edtFileName, &QLineEdit::textChanged, this, &TfrmPointLogger::edtFileNameChange);
    // Lets eventFilter see the focus leave the box, at which point the name is copied into all the
    // rows.
    edtFileName->installEventFilter(this);
    return group;
}

QWidget *TfrmPointLogger::BuildRecordGroup()
{
    auto *group = NamedControl<QGroupBox>(this, "grpThisRecord", QStringLiteral("This Record"));
    QLabel *positionLabel =
        NamedControl<QLabel>(group, "lblCurrentPosition", QStringLiteral("Current position:"));
    edtX = NamedControl<QLineEdit>(group, "edtX");
    edtY = NamedControl<QLineEdit>(group, "edtY");
    positionLabel->setBuddy(edtX);
    QLabel *commentLabel =
        NamedControl<QLabel>(group, "lblComment", QStringLiteral("Comment (max. %1 characters)").arg(commentMaxLength));
    edtComment = NamedControl<QLineEdit>(group, "edtComment");
    edtComment->setMaxLength(commentMaxLength);
    edtComment->setValidator(new TFileTextValidator(edtComment));
    commentLabel->setBuddy(edtComment);
    btnAddPoint = NamedButton(group, "btnAddPoint", QStringLiteral("Add Point"));
    // The caption has no ampersand, so the keyboard shortcut is set by hand.
    btnAddPoint->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
    // Stays disabled until FormShow has put a real position into the coordinate boxes.
    btnAddPoint->setEnabled(false);

    auto *fields = new QGridLayout;
    fields->addWidget(positionLabel, 0, 0, 1, 2);
    fields->addWidget(edtX, 1, 0);
    fields->addWidget(edtY, 1, 1);
    fields->addWidget(commentLabel, 2, 0, 1, 2);
    fields->addWidget(edtComment, 3, 0, 1, 2);
    fields->addWidget(btnAddPoint, 4, 0);
    fields->setRowStretch(5, 1);
    auto *layout = new QHBoxLayout(group);
    layout->addLayout(fields, 1);
    layout->addWidget(BuildJogCross());

    connect(btnAddPoint, &QPushButton::clicked, this, &TfrmPointLogger::btnAddPointClick);
    // The filter watches both boxes for the focus leaving and for Enter; either one sends the
    // stage to the typed position.
    edtX->installEventFilter(this);
    edtY->installEventFilter(this);
    return group;
}

// The eight jog buttons in a cross: the single steps next to the middle, the fast ones
// outside them.
QWidget *TfrmPointLogger::BuildJogCross()
{
    auto *cross = NamedControl<QWidget>(this, "pnlJogButtons");
    jogButtons = new TJogButtons(cross, false);
    // Given as a function rather than a pointer, because the stage is still to be set by SetUp
    // when the buttons are built. It is looked up anew on each call.
    jogButtons->stage = [this] { return steppingStage; };
    jogButtons->steps = SmallAndTenSmallSteps;
    auto *grid = new QGridLayout(cross);
    grid->setSpacing(2);
    grid->addWidget(jogButtons->bitBtnUpFast, 0, 2);
    grid->addWidget(jogButtons->bitBtnUp, 1, 2);
    grid->addWidget(jogButtons->bitBtnLeftFast, 2, 0);
    grid->addWidget(jogButtons->bitBtnLeft, 2, 1);
    grid->addWidget(jogButtons->bitBtnRight, 2, 3);
    grid->addWidget(jogButtons->bitBtnRightFast, 2, 4);
    grid->addWidget(jogButtons->bitBtnDown, 3, 2);
    grid->addWidget(jogButtons->bitBtnDownFast, 4, 2);
    // A jog moves the stage without going through this window's own commands, so the boxes and the
    // position label are refreshed from this signal.
    connect(jogButtons, &TJogButtons::Moved, this, &TfrmPointLogger::StageMoved);
    return cross;
}

void TfrmPointLogger::BuildTable()
{
    // The column headings are not rows of the table: row 0 is the first point. The cursor members
    // count differently, with 0 for the headings and 1 for the first point.
    strGridLoggedPoints = NamedControl<QTableWidget>(this, "strGridLoggedPoints", 0, nColumns);
    strGridLoggedPoints->setHorizontalHeaderLabels(
        {QStringLiteral("UNIX filename"), QStringLiteral("    X"), QStringLiteral("    Y"),
         QStringLiteral("    Description")});
    strGridLoggedPoints->verticalHeader()->hide();
    strGridLoggedPoints->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The last column takes all the width the others leave, whatever the window's size.
    strGridLoggedPoints->horizontalHeader()->setStretchLastSection(true);
    strGridLoggedPoints->setColumnWidth(colName, 110);
    strGridLoggedPoints->setColumnWidth(colX, 90);
    strGridLoggedPoints->setColumnWidth(colY, 90);
    strGridLoggedPoints->setSelectionBehavior(QAbstractItemView::SelectRows);
    strGridLoggedPoints->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click goes to the point; a click on the current cell, F2 or typing edits it.
    strGridLoggedPoints->setEditTriggers(QAbstractItemView::SelectedClicked |
                                         QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed);
    // Only the description needs the delegate, as SetRow makes the other columns read-only.
    strGridLoggedPoints->setItemDelegateForColumn(colDescription,
                                                  new TDescriptionDelegate(strGridLoggedPoints));
    // Mouse events in a table go to its viewport, and the header has a viewport of its own, so the
    // filter sits on both rather than on the table.
    strGridLoggedPoints->viewport()->installEventFilter(this);
    strGridLoggedPoints->horizontalHeader()->viewport()->installEventFilter(this);

    popUpMnuLoggedPoints = new QMenu(strGridLoggedPoints);
    popUpMnuLoggedPoints->setObjectName(QStringLiteral("popUpMnuLoggedPoints"));
    // Each action is bound to a member function and given an object name by which it can be found.
    const auto addAction = [this](const char *name, const QString &text,
                                  void (TfrmPointLogger::*handler)()) {
        QAction *action = popUpMnuLoggedPoints->addAction(text, this, handler);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    mnuUseComment = addAction("mnuUseComment", QStringLiteral("Use this comment for current point"),
                              &TfrmPointLogger::mnuUseCommentClick);
    mnuDeletePoint = addAction("mnuDeletePoint", QStringLiteral("Delete this point"),
                               &TfrmPointLogger::mnuDeletePointClick);
    mnuGoToPoint = addAction("mnuGoToPoint", QStringLiteral("Go to this point"),
                             &TfrmPointLogger::mnuGoToPointClick);
    strGridLoggedPoints->setContextMenuPolicy(Qt::CustomContextMenu);
    // The mouse press has already passed through eventFilter, so the cursor names the row under
    // the pointer. No menu opens over the empty area below the points. The position arrives in the
    // viewport's coordinates, hence the mapping from the viewport.
    connect(strGridLoggedPoints, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) {
                if (CursorDataRow() >= 0)
                    popUpMnuLoggedPoints->popup(
                        strGridLoggedPoints->viewport()->mapToGlobal(position));
            });
}

QWidget *TfrmPointLogger::BuildButtonPanel()
{
    auto *panel = NamedControl<QWidget>(this, "pnlButtons");
    lblPositionInInternalCoords = NamedControl<QLabel>(panel, "lblPositionInInternalCoords");
    btnOK = NamedButton(panel, "btnOK", QStringLiteral("OK"));
    // As the default button, OK is what Enter presses in this dialog. For that reason eventFilter
    // takes Enter for itself in the coordinate boxes.
    btnOK->setDefault(true);
    btnCancel = NamedButton(panel, "btnCancel", QStringLiteral("Cancel"));
    btnCancel->setToolTip(QStringLiteral("Leaves the file as it was on entry to this window."));
    btnHelp = NamedButton(panel, "btnHelp", QStringLiteral("Help"));
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblPositionInInternalCoords, 1);
    layout->addWidget(btnOK);
    layout->addWidget(btnCancel);
    layout->addWidget(btnHelp);
    // Both accept and reject end in done(), which decides whether the file is written.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmPointLogger::btnHelpClick);
    return panel;
}

// ---------------------------------------------------------------------------------------------
// Set-up and opening

bool TfrmPointLogger::SetUp(TSteppingStage *sStage, TMicroscopeSlide *mSlide,
                            CKLState *loggingState, TdlgReportErrors *reportErrors)
{
    // All three checks come before the first assignment. The error dialog may be null:
    // ParsePointLoggerHeader then makes one of the window's own when a header has errors to show.
    KORVEL_ASSERT(loggingState != nullptr, QStringLiteral("klState is nil"));
    KORVEL_ASSERT(sStage != nullptr, QStringLiteral("sStage is nil"));
    KORVEL_ASSERT(mSlide != nullptr, QStringLiteral("mSlide is nil"));
    steppingStage = sStage;
    microscopeSlide = mSlide;
    klState = loggingState;
    dlgReportErrors = reportErrors;
    return true;
}

void TfrmPointLogger::FormShow()
{
    // -1 means that no cell has been clicked, so a cursor from an earlier showing cannot act on
    // the newly read points.
    iCursorRow = -1;
    iCursorCol = -1;
    // Started before the reading, so that the reading's own trace line lands in the debug file.
    StartDebugReportLogging();
    try {
        ReadPointLogger1();
    } catch (...) {
        // The caller still gets the exception, but the debug file is ended first, since done() may
        // not be reached for a window that failed to open.
        TerminateDebugReportLogging();
        throw;
    }
    // Comes after the reading, because the displayed coordinates depend on the origin in the
    // file's header.
    ShowCurrentPosition();
    btnAddPoint->setEnabled(true);
}

void TfrmPointLogger::ReadPointLogger1()
{
    TraceLogging(QStringLiteral("ReadPointLogger1"));
    // Declared outside the block so that the content outlives the first hourglass and progress
    // display. Both end with the block, before the header is parsed, because parsing may open an
    // error dialog that needs the operator.
    TPointLoggerContent content;
    {
        // A file of a million points takes seconds to read and show.
        const THourglass hourglass;
        const std::unique_ptr<IProgress> progress =
            BeginProgress(QStringLiteral("Reading the point-logger file ") + klState->lgFileName1,
                          1);
        // The reading is one call and so counts as a single step of progress; showing the points
        // below counts one step for each point.
        content = ReadPointLoggerFile(klState->lgFileName1);
        progress->SetProgress(1);
    }
    ParsePointLoggerHeader(content.headerLine);
    const THourglass hourglass;
    const std::unique_ptr<IProgress> progress =
        BeginProgress(QStringLiteral("Showing the points of ") + klState->lgFileName1,
                      content.points.size());
    SetPoints(content.points, progress.get());
}

void TfrmPointLogger::ParsePointLoggerHeader(const QString &line)
{
    // The header starts from the window's present values, so any value the parser leaves alone
    // stays as it was.
    TPointLoggerHeader header{edtFileName->text(), xOrigin, yOrigin};
    const QStringList errors = ::ParsePointLoggerHeader(line, header);
    // The previous origin is set to match, so that the next change of origin is measured from the
    // one in the file.
    xOrigin = xOriginPrevious = header.xOrigin;
    yOrigin = yOriginPrevious = header.yOrigin;
    {
        // The name is checked once, whether or not the header changed it.
        const QSignalBlocker blocker(edtFileName);
        edtFileName->setText(header.sampleName);
    }
    // Called directly because the blocked box sent no signal. It also sets whether OK is enabled
    // for the name just read.
    edtFileNameChange();
    ShowOrigin();
    if (errors.isEmpty())
        return;
    if (!dlgReportErrors) {
        // Made the first time it is needed and then kept, with the window as its parent to destroy
        // it.
        if (!ownReportErrors)
            ownReportErrors = new TdlgReportErrors(this);
        dlgReportErrors = ownReportErrors;
    }
    dlgReportErrors->SetUp(errors);
    Dialogs().ExecModal(dlgReportErrors);
}

void TfrmPointLogger::ShowOrigin()
{
    lblOrigin->setText(PositionText(xOrigin, yOrigin));
}

// ---------------------------------------------------------------------------------------------
// The table

int TfrmPointLogger::DataRowCount() const
{
    return strGridLoggedPoints->rowCount();
}

TLoggedPoint TfrmPointLogger::PointAt(int dataRow) const
{
    // A cell without an item reads as an empty text, so a gap in the table gives an empty field
    // rather than a null access.
    const auto cell = [this, dataRow](int column) {
        const QTableWidgetItem *item = strGridLoggedPoints->item(dataRow, column);
        return item ? item->text() : QString();
    };
    return {cell(colName), cell(colX), cell(colY), cell(colDescription)};
}

QList<TLoggedPoint> TfrmPointLogger::LoggedPoints() const
{
    // The points come out in the table's order from top to bottom, which is the order they are
    // given to the file writer.
    QList<TLoggedPoint> points;
    for (int r = 0; r < DataRowCount(); ++r)
        points << PointAt(r);
    return points;
}

// A data row's name and coordinates are fixed; its description can be edited in place.
void TfrmPointLogger::AppendPoint(const TLoggedPoint &point)
{
    // The count before the insertion is the index of the new row: with three points, the fourth
    // goes in at 3. Inserting creates no items, so SetRow has to fill the row straight away.
    const int row = DataRowCount();
    strGridLoggedPoints->insertRow(row);
    SetRow(row, point);
}

// The row must exist already. Any items it had are replaced and deleted by the table, which owns
// the new ones.
void TfrmPointLogger::SetRow(int row, const TLoggedPoint &point)
{
    const QString texts[nColumns] = {point.name, point.x, point.y, point.description};
    for (int column = 0; column < nColumns; ++column) {
        auto *item = new QTableWidgetItem(texts[column]);
        if (column != colDescription) {
            // Leaves out the editable flag, so no edit trigger opens these cells, and the window's
            // background colour shows that they are fixed.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setBackground(palette().window());
        }
        strGridLoggedPoints->setItem(row, column, item);
    }
}

void TfrmPointLogger::SetPoints(const QList<TLoggedPoint> &points, IProgress *progress)
{
    // Going down to zero rows discards the old items. The full number of rows is then made in one
    // step, which spares a long file an insertion for each point.
    strGridLoggedPoints->setRowCount(0);
    strGridLoggedPoints->setRowCount(int(points.size()));
    for (int row = 0; row < points.size(); ++row) {
        SetRow(row, points[row]);
        // There is no progress display when the points are only being converted to a new origin.
        if (progress)
            progress->SetProgress(row + 1);
    }
}

// Turns the recorded cursor into a table row, or -1 for no click, the headings or a row that is
// gone. With three points, a click on the last records 3 and gives row 2; once that point is
// deleted, 3 exceeds the count of 2 and the result is -1.
int TfrmPointLogger::CursorDataRow()
{
    if (iCursorRow < 1 || iCursorRow > DataRowCount())
        return -1;
    const int row = iCursorRow - 1;
    // Makes the row current as well, so that the selection shows which point the command works on.
    strGridLoggedPoints->setCurrentCell(row, qMax(iCursorCol, 0));
    return row;
}

// ---------------------------------------------------------------------------------------------
// Position

void TfrmPointLogger::ShowCurrentPosition()
{
    Guarded("ShowCurrentPosition", [this] {
        // The label is written in the stage's own coordinates before the conversion. If the
        // conversion fails, the label is up to date while the boxes keep their earlier texts.
        const QPoint stage(steppingStage->CurrentX(), steppingStage->CurrentY());
        lblPositionInInternalCoords->setText(QStringLiteral("Current position = ") +
                                             PositionText(stage.x(), stage.y()));
        const QPoint logger = StageToLoggerCoords(Origin(), stage);
        edtX->setText(QString::number(logger.x()));
        edtY->setText(QString::number(logger.y()));
    });
}

// Moves without refreshing the display: callers follow it with ShowCurrentPosition. A conversion
// that fails throws to the caller, so calls belong inside Guarded.
void TfrmPointLogger::MoveStageToLogger(QPoint logger)
{
    const QPoint stage = LoggerToStageCoords(Origin(), logger);
    steppingStage->MoveTo(stage.x(), stage.y());
}

void TfrmPointLogger::StageMoved()
{
    // The boxes now show a position read from the stage, so a point can be added even if an
    // invalid typed value had disabled the button.
    ShowCurrentPosition();
    btnAddPoint->setEnabled(true);
}

void TfrmPointLogger::edtXExit()
{
    TypedCoordinatesExit("edtXExit");
}

void TfrmPointLogger::edtYExit()
{
    TypedCoordinatesExit("edtYExit");
}

void TfrmPointLogger::TypedCoordinatesExit(const char *routine)
{
    // Leaving either box checks both, since the stage needs the pair. If both are invalid, x alone
    // is reported and y is found the next time.
    qint32 x = 0;
    qint32 y = 0;
    if (!LoggerCellToInt(edtX->text(), x)) {
        ShowWarning(QStringLiteral("Invalid x position"));
        // Nothing may be logged while a box holds no number. The button returns when both values
        // are valid or the stage is moved by a jog.
        btnAddPoint->setEnabled(false);
        return;
    }
    if (!LoggerCellToInt(edtY->text(), y)) {
        ShowWarning(QStringLiteral("Invalid y position"));
        btnAddPoint->setEnabled(false);
        return;
    }
    btnAddPoint->setEnabled(true);
    // The routine's name is passed in so that an error is reported under the box that was left.
    Guarded(routine, [this, x, y] {
        // Leaving a box that still shows where the stage stands is no reason to move it.
        const QPoint target = LoggerToStageCoords(Origin(), {x, y});
        if (target == QPoint(steppingStage->x, steppingStage->y))
            return;
        // Worked out before the move but shown after it, so that the boxes already hold the
        // position reached when the warning is read.
        const QString outside = OutsideTravel(target, {x, y});
        steppingStage->MoveTo(target.x(), target.y());
        ShowCurrentPosition();
        if (!outside.isEmpty())
            ShowWarning(outside);
    });
}

// The stage stops at the ends of its travel: a typed position beyond them is said, with the
// position (in the logger's coordinates) that the stage goes to instead. Empty inside.
QString TfrmPointLogger::OutsideTravel(QPoint stageTarget, QPoint typed) const
{
    const TSteppingStage &stage = *steppingStage;
    // The limits belong to the stage's axes, so the clamping is done there and the result
    // converted back. If the stage's X travel ends at 1000, a target of 1200 is clamped to 1000,
    // and the comparison below finds which typed value that changes. The message can then use the
    // operator's own numbers.
    const QPoint reached(
        std::clamp(stageTarget.x(), stage.MinAxis(QStringLiteral("X")), stage.MaxAxis(QStringLiteral("X"))),
        std::clamp(stageTarget.y(), stage.MinAxis(QStringLiteral("Y")), stage.MaxAxis(QStringLiteral("Y"))));
    if (reached == stageTarget)
        return QString();
    // The logger's axes are the stage's turned through a right angle.
    const QPoint shown = StageToLoggerCoords(Origin(), reached);
    // Either or both axes can be out of range; each one found adds a line to the message.
    QStringList axes;
    if (shown.x() != typed.x())
        axes << QStringLiteral("x = %1 lies outside the stage's travel; the stage goes to x = %2, "
                               "the nearest it can reach.")
                    .arg(typed.x())
                    .arg(shown.x());
    if (shown.y() != typed.y())
        axes << QStringLiteral("y = %1 lies outside the stage's travel; the stage goes to y = %2, "
                               "the nearest it can reach.")
                    .arg(typed.y())
                    .arg(shown.y());
    return axes.join(QStringLiteral("\r\n"));
}

void TfrmPointLogger::btnGoToOriginClick()
{
    Guarded("btnGoToOriginClick", [this] {
        // The origin is held in the stage's coordinates, so this move needs no conversion.
        steppingStage->MoveTo(xOrigin, yOrigin);
        ShowCurrentPosition();
    });
}

void TfrmPointLogger::btnSetOriginClick()
{
    xOrigin = steppingStage->x;
    yOrigin = steppingStage->y;
    // A shift of a single step is not worth a question: from 100 to 101 the difference is 1 and
    // nothing is asked, while 102 asks. The subtraction is done in 64 bits, because two 32-bit
    // positions can lie further apart than 32 bits hold.
    const bool moved = std::abs(qint64(xOrigin) - xOriginPrevious) > 1 ||
                       std::abs(qint64(yOrigin) - yOriginPrevious) > 1;
    if (DataRowCount() > 0 && moved &&
        Confirm(QStringLiteral("Do you want to convert the existing points to the new origin?"))) {
        Guarded("btnSetOriginClick", [this] {
            // The conversion works on a copy, so if it throws, the rows in the table are still as
            // they were.
            QList<TLoggedPoint> points = LoggedPoints();
            ConvertToNewOrigin(points, {xOriginPrevious, yOriginPrevious}, Origin());
            SetPoints(points);
        });
    }
    // The new origin becomes the reference even when the operator declines the conversion. The
    // existing numbers are then kept and count from the new origin.
    xOriginPrevious = xOrigin;
    yOriginPrevious = yOrigin;
    // The stage stands at the new origin, so its relative position is zero on both axes.
    edtX->setText(QStringLiteral("0"));
    edtY->setText(QStringLiteral("0"));
    ShowOrigin();
}

// ---------------------------------------------------------------------------------------------
// Logging points

void TfrmPointLogger::btnAddPointClick()
{
    // The file gives the name and the comment back without blanks at either end: the table
    // holds them as they will come back.
    const TLoggedPoint point{TrimmedText(edtFileName->text()), edtX->text(), edtY->text(),
                             TrimmedText(edtComment->text())};
    // A value longer than the file reads back, or a character it cannot hold, would come back
    // changed the next time the file is opened, and be written back so: such a point is not
    // taken.
    const QStringList problems = PointLoggerFitProblems(point);
    // These problems cannot be overruled, unlike the narrow readings below, which the operator may
    // accept.
    if (!problems.isEmpty()) {
        ShowWarning(QStringLiteral("The point was not added: ") +
                    problems.join(QStringLiteral("; ")) + QLatin1Char('.'));
        return;
    }
    // This program reads a coordinate back whole, the other instrument only its first
    // columns: the operator decides whether such a point is still worth keeping.
    const QStringList narrowed = PointLoggerNarrowReadings(point);
    // The question is put only when there is something to warn of; otherwise the second half of
    // the test is skipped and the point goes straight in.
    if (!narrowed.isEmpty() &&
        !Confirm(QStringLiteral("The other instrument reads %1 columns of each coordinate: ")
                     .arg(instrumentCoordinateWidth) +
                 narrowed.join(QStringLiteral("; ")) +
                 QStringLiteral(". Add the point all the same?")))
        return;
    AppendPoint(point);
    // The new point is the last row and may lie below the visible part of a long table.
    strGridLoggedPoints->scrollToBottom();
}

void TfrmPointLogger::strGridLoggedPointsDblClick()
{
    // The event filter has recorded the cell just before this call, so the row is the one under
    // the pointer. A double click below the last point gives -1 and does nothing.
    const int row = CursorDataRow();
    if (row < 0)
        return;
    const TLoggedPoint point = PointAt(row);
    // Copied before the coordinates are checked, so the comment can be reused even from a row
    // whose position is illegal.
    edtComment->setText(point.description);
    qint32 x = 0;
    qint32 y = 0;
    // The stage goes to a point that is already in the table, so adding is switched off to avoid
    // logging it twice. It comes back when the stage is jogged or valid coordinates are taken from
    // the boxes.
    btnAddPoint->setEnabled(false);
    if (!LoggerCellToInt(point.x, x) || !LoggerCellToInt(point.y, y)) {
        // The cursor counts from 1, so the number shown is the row as the operator would count it.
        ShowWarning(QStringLiteral("Illegal (x, y) values in row ") + QString::number(iCursorRow));
        return;
    }
    edtX->setText(point.x);
    edtY->setText(point.y);
    // The boxes already hold the row's texts. ShowCurrentPosition then overwrites them with the
    // position the stage reports.
    Guarded("strGridLoggedPointsDblClick", [this, x, y] {
        MoveStageToLogger({x, y});
        ShowCurrentPosition();
    });
}

void TfrmPointLogger::mnuUseCommentClick()
{
    // Takes the comment alone: the stage stays where it is, so the text can be reused for the
    // point about to be logged.
    const int row = CursorDataRow();
    if (row >= 0)
        edtComment->setText(PointAt(row).description);
}

void TfrmPointLogger::mnuDeletePointClick()
{
    // Removes the point from the table only; the file changes when the window is closed with OK.
    const int row = CursorDataRow();
    if (row >= 0)
        strGridLoggedPoints->removeRow(row);
}

void TfrmPointLogger::mnuGoToPointClick()
{
    // Differs from the double click in two ways: Add Point keeps its state, and the comment box
    // changes only once the move has gone through.
    const int row = CursorDataRow();
    if (row < 0)
        return;
    const TLoggedPoint point = PointAt(row);
    qint32 x = 0;
    qint32 y = 0;
    if (!LoggerCellToInt(point.x, x)) {
        ShowError(QStringLiteral("Error - non-numeric value in x column"));
        return;
    }
    if (!LoggerCellToInt(point.y, y)) {
        ShowError(QStringLiteral("Error - non-numeric value in y column"));
        return;
    }
    Guarded("mnuGoToPointClick", [this, x, y, point] {
        // Put first because it can throw: the comment and the displayed position then stay as they
        // were.
        MoveStageToLogger({x, y});
        edtComment->setText(point.description);
        ShowCurrentPosition();
    });
}

// ---------------------------------------------------------------------------------------------
// Sample name

void TfrmPointLogger::edtFileNameChange()
{
    // Runs at each keystroke in the name box. A name with problems keeps OK disabled, so such a
    // file is not written, while Cancel remains available.
    const QStringList problems = SampleNameProblems(edtFileName->text());
    btnOK->setEnabled(problems.isEmpty());
    if (!problems.isEmpty())
        ShowMessage(problems.join(QStringLiteral("; ")));
}

// One sample name applies to the whole file, so leaving the box writes it into all the rows, those
// read from the file included. The items are used without a null check, which holds because SetRow
// gives each row an item in this column.
void TfrmPointLogger::edtFileNameExit()
{
    const QString name = TrimmedText(edtFileName->text());
    for (int r = 0; r < DataRowCount(); ++r)
        strGridLoggedPoints->item(r, colName)->setText(name);
}

// ---------------------------------------------------------------------------------------------
// Events

bool TfrmPointLogger::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == strGridLoggedPoints->viewport() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
        // The filter runs before the table handles the click, so the cursor is right by the time
        // any command or menu asks for it.
        const QModelIndex cell =
            strGridLoggedPoints->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        // A click on the table's row 0 is stored as 1, leaving 0 for the headings; a click beyond
        // the cells is stored as -1.
        iCursorRow = cell.isValid() ? cell.row() + 1 : -1;
        iCursorCol = cell.isValid() ? cell.column() : -1;
        // A double click comes after an ordinary press, and both record the cell. The event is
        // still passed on to the table afterwards.
        if (type == QEvent::MouseButtonDblClick)
            strGridLoggedPointsDblClick();
    } else if (watched == strGridLoggedPoints->horizontalHeader()->viewport() &&
               type == QEvent::MouseButtonPress) {
        // Row 0 stands for the headings, for which CursorDataRow gives -1, so the point commands
        // do nothing after a click there.
        iCursorRow = 0;
        iCursorCol = strGridLoggedPoints->horizontalHeader()->logicalIndexAt(
            static_cast<QMouseEvent *>(event)->position().toPoint());
    } else if (type == QEvent::FocusOut) {
        // Only a move of the focus inside the window counts as leaving a box, not a message
        // box or another window coming up.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == edtX)
                edtXExit();
            else if (watched == edtY)
                edtYExit();
            else if (watched == edtFileName)
                edtFileNameExit();
        }
    } else if (type == QEvent::KeyPress && (watched == edtX || watched == edtY)) {
        // Enter in a coordinate box takes the typed position instead of closing the window.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Both values are read whichever box has the focus; the box decides only the name used
            // in an error message.
            TypedCoordinatesExit(watched == edtX ? "edtXExit" : "edtYExit");
            // Consuming the key keeps it from the dialog, whose default button would otherwise
            // close the window.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPointLogger::btnHelpClick()
{
    KorvelLiteHelp(this, QStringLiteral("frmPointLogger"));
}

// OK writes the file back; Cancel, Escape and the close box leave it as it was.
void TfrmPointLogger::done(int result)
{
    // Writing the file can show a warning, and that box runs an event loop in which the window
    // could be asked to close again. The flag makes a second call return at once, so the file is
    // not written twice.
    if (closing)
        return;
    closing = true;
    // Any result other than Rejected counts as acceptance.
    if (result != QDialog::Rejected)
        WritePointLogger1();
    // Ends the debug file after the writing, which adds a trace line of its own.
    TerminateDebugReportLogging();
    QDialog::done(result);
    // Cleared again because the same window can be shown and closed many times.
    closing = false;
}

// ---------------------------------------------------------------------------------------------
// Closing and the debug file

void TfrmPointLogger::WritePointLogger1()
{
    TraceLogging(QStringLiteral("WritePointLogger1"));
    // The header and the list of points are built inside the try as well, so an error in preparing
    // them is reported in the same way as one in writing.
    try {
        WritePointLoggerFile(klState->lgFileName1,
                             PointLoggerHeaderNow(edtFileName->text(), Origin()), LoggedPoints());
    } catch (const std::exception &error) {
        ShowWarning(QStringLiteral("Operation \"Save grid to file\" failed: ") + ErrorText(error));
    }
}

void TfrmPointLogger::TraceLogging(const QString &text)
{
    // Silent unless debugging is on and a file is open, so callers need no check of their own. The
    // null test covers a window closed without having been set up.
    if (!klState || !klState->debugStepper || !logFile.IsOpen())
        return;
    logFile.WriteLine(text);
    // Flushed line by line, so that the trace is complete up to the last step if the program stops
    // abruptly.
    logFile.Flush();
}

void TfrmPointLogger::StartDebugReportLogging()
{
    // A file left from an earlier showing is closed first, even when debugging has since been
    // switched off.
    logFile.Close();
    if (!klState->debugStepper)
        return;
    StartRunDebugFile(logFile, klState->defaultDirectory, 10, steppingStage, klState->lgFileName1,
                      klState->lgFileName2);
}

void TfrmPointLogger::TerminateDebugReportLogging()
{
    // Written first, while the file is still open; TraceLogging drops a line that comes after the
    // file is closed.
    TraceLogging(QStringLiteral("TerminateDebugReportLogging"));
    EndRunDebugFile(logFile);
}
