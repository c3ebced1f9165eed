#include "PointCounting.h"
#include "CountStatisticsWindow.h"
#include "UniformRowView.h"

#include "ApplicationForms.h"
#include "CommentEdit.h"
#include "CumulativeTable.h"
#include "DebugLoggingFile.h"
#include "DelphiRules.h"
#include "Dialogs.h"
#include "GlobalValues.h"
#include "HeaderRoom.h"
#include "InterruptedSave.h"
#include "ItemisedLog.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "KorLibShared.h"
#include "KorvelError.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "NamedControl.h"
#include "PatternReach.h"
#include "PointCountRebuild.h"
#include "Process.h"
#include "SteppingStage.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <exception>

namespace {

QString Number(qint64 value)
{
    return QString::number(value);
}

// A command of the run that fails (a target the stage cannot reach without overflowing, a count
// out of range) is reported under its routine's name and the run carries on, as every other
// command of the program does.
template <class TCommand> bool RunCommand(const char *routine, TCommand &&command)
{
    try {
        command();
        return true;
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("TfrmPointCounting.") + QString::fromLatin1(routine) +
                    QStringLiteral(" error: ") + ErrorText(error));
        return false;
    }
}

QStringList ReadLinesOrThrow(const QString &name)
{
    QStringList lines;
    QString error;
    if (!ReadTextLines(name, lines, &error))
        throw EKorvelError(QStringLiteral("Cannot open file \"%1\". %2").arg(name, error));
    return lines;
}

} // namespace

int CumulativeColumnWidth(int tableWidth, bool verticalScrollBarNeeded)
{
    return std::max(0, (tableWidth - (verticalScrollBarNeeded ? 25 : 5)) / 4);
}

// ---------------------------------------------------------------------------------------------
// Construction

TfrmPointCounting::TfrmPointCounting(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPointCounting"));
    setWindowTitle(QStringLiteral("KorvelLite: Logging"));
    itemised = new TItemisedLog(this);
    cumulative = new TCumulativeTable(this);
    BuildControls();
    BuildListMenu();
    ReceiveKeysBeforeControls();
    // Made after the key filters: its precision box takes the digits typed into it.
    statistics = new TfrmCountStatistics(this);
    setFocusPolicy(Qt::StrongFocus);
    resize(760, 520);
}

TfrmPointCounting::~TfrmPointCounting() = default;

void TfrmPointCounting::BuildControls()
{
    lstSequential = new TUniformRowView(this);
    lstSequential->setObjectName(QStringLiteral("lstSequential"));
    lstSequential->setModel(itemised);
    lstSequential->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstSequential->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstSequential->setSelectionMode(QAbstractItemView::SingleSelection);
    lstSequential->setFocusPolicy(Qt::NoFocus);

    grdCumulative = new QTableView(this);
    grdCumulative->setObjectName(QStringLiteral("grdCumulative"));
    grdCumulative->setModel(cumulative);
    grdCumulative->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCumulative->setSelectionMode(QAbstractItemView::NoSelection);
    grdCumulative->setFocusPolicy(Qt::NoFocus);
    grdCumulative->verticalHeader()->hide();
    grdCumulative->horizontalHeader()->setSectionsClickable(true);
    grdCumulative->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(grdCumulative->horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this](int column) {
                iCurrentCol = column;
                iCurrentRow = 0;
            });
    connect(grdCumulative, &QTableView::pressed, this, [this](const QModelIndex &index) {
        iCurrentCol = index.column();
        iCurrentRow = index.row() + 1;
    });
    auto sortOnHeader = [this](int) {
        if (iCurrentRow == 0)
            SortByCurrentColumn();
    };
    connect(grdCumulative->horizontalHeader(), &QHeaderView::sectionClicked, this, sortOnHeader);
    connect(grdCumulative->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            sortOnHeader);
    // The header shows the column the table was last sorted by, until a new key's row is
    // appended below the sorted ones.
    grdCumulative->horizontalHeader()->setSortIndicatorShown(true);
    grdCumulative->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(cumulative, &QAbstractItemModel::rowsInserted, this, [this] {
        grdCumulative->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        ResizeColumns();
    });
    connect(cumulative, &QAbstractItemModel::rowsRemoved, this, &TfrmPointCounting::ResizeColumns);
    // However narrow the window, each column keeps room for its title and the sort indicator.
    int widestTitle = 0;
    for (int c = 0; c < TCumulativeTable::nColumns; ++c)
        widestTitle = std::max(widestTitle, HeaderTitleRoom(grdCumulative->horizontalHeader(), c));
    grdCumulative->setMinimumWidth(TCumulativeTable::nColumns * widestTitle + 25);
    connect(cumulative, &QAbstractItemModel::modelReset, this, &TfrmPointCounting::ResizeColumns);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("pnlSplitter"));
    splitter->addWidget(lstSequential);
    splitter->addWidget(grdCumulative);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildTopPanel());
    layout->addWidget(splitter, 1);
    layout->addWidget(BuildButtonPanel());
}

QWidget *TfrmPointCounting::BuildTopPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlTop"));
    txtTarget = NamedControl<QLabel>(panel, "txtTarget");
    txtSkipKey = NamedControl<QLabel>(panel, "txtSkipKey");
    txtIsolatedChannelsTotal = NamedControl<QLabel>(panel, "txtIsolatedChannelsTotal");
    txtIsolatedChannelsList = NamedControl<QLabel>(panel, "txtIsolatedChannelsList");
    txtRunningTotal = NamedControl<QLabel>(panel, "txtRunningTotal");
    txtTotalChange = NamedControl<QLabel>(panel, "txtTotalChange");
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->addWidget(txtTarget, 0, 0);
    grid->addWidget(txtSkipKey, 0, 1);
    grid->addWidget(txtIsolatedChannelsTotal, 0, 2);
    grid->addWidget(txtRunningTotal, 1, 0);
    grid->addWidget(txtTotalChange, 1, 1);
    grid->addWidget(txtIsolatedChannelsList, 1, 2);
    return panel;
}

QWidget *TfrmPointCounting::BuildButtonPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlButtons"));
    btnBack = NamedButtonWithoutFocus(panel, "btnBack", QStringLiteral("Back"));
    btnAnnotate = NamedButtonWithoutFocus(panel, "btnAnnotate", QStringLiteral("Annotate"));
    btnAnnotate->setToolTip(QStringLiteral("Will be applied to the next logged point; to "
                                           "annotate a previous point, use RMB menu"));
    btnStatistics = NamedButtonWithoutFocus(panel, "btnStatistics", QStringLiteral("Statistics"));
    btnStatistics->setToolTip(QStringLiteral("Shares with their 95 % intervals, the points still "
                                             "needed, the composition chart and the summary"));
    btnExit = NamedButtonWithoutFocus(panel, "btnExit", QStringLiteral("Exit"));
    btnHelp = NamedButtonWithoutFocus(panel, "btnHelp", QStringLiteral("Help"));
    connect(btnBack, &QPushButton::clicked, this, &TfrmPointCounting::btnBackClick);
    connect(btnAnnotate, &QPushButton::clicked, this, &TfrmPointCounting::btnAnnotateClick);
    connect(btnStatistics, &QPushButton::clicked, this, &TfrmPointCounting::btnStatisticsClick);
    connect(btnExit, &QPushButton::clicked, this, &TfrmPointCounting::btnExitClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmPointCounting::btnHelpClick);
    // Help 8 pixels from the right edge, Exit 8 pixels to its left.
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    row->addWidget(btnBack);
    row->addWidget(btnAnnotate);
    row->addWidget(btnStatistics);
    row->addStretch(1);
    row->addWidget(btnExit);
    row->addWidget(btnHelp);
    return panel;
}

void TfrmPointCounting::BuildListMenu()
{
    popUpMnuSequential = new QMenu(lstSequential);
    popUpMnuSequential->setObjectName(QStringLiteral("popUpMnuSequential"));
    mnuAnnotate = popUpMnuSequential->addAction(QStringLiteral("Annotate"));
    mnuAnnotate->setObjectName(QStringLiteral("mnuAnnotate"));
    mnuAnnotate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuDelete = popUpMnuSequential->addAction(QStringLiteral("Delete"));
    mnuDelete->setObjectName(QStringLiteral("mnuDelete"));
    mnuDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // The short-cuts work wherever the keyboard is in the window.
    addAction(mnuAnnotate);
    addAction(mnuDelete);
    connect(mnuAnnotate, &QAction::triggered, this, &TfrmPointCounting::mnuAnnotateClick);
    connect(mnuDelete, &QAction::triggered, this, &TfrmPointCounting::mnuDeleteClick);
    lstSequential->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstSequential, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        popUpMnuSequential->popup(lstSequential->viewport()->mapToGlobal(at));
    });
}

void TfrmPointCounting::ReceiveKeysBeforeControls()
{
    for (QWidget *child : findChildren<QWidget *>()) {
        // The list's menu keeps its own keys while it is open.
        if (child == popUpMnuSequential || popUpMnuSequential->isAncestorOf(child))
            continue;
        child->installEventFilter(this);
    }
}

// ---------------------------------------------------------------------------------------------
// Keys

bool TfrmPointCounting::eventFilter(QObject *watched, QEvent *event)
{
    // The table's own size is final only once its viewport has been laid out, which on the
    // first showing comes after the window's resize.
    if (event->type() == QEvent::Resize && watched == grdCumulative->viewport())
        ResizeColumns();
    if (event->type() == QEvent::KeyPress) {
        HandleKeyEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    if (event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        FormKeyUp(VirtualKeyCode(key->key(), key->modifiers()));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPointCounting::keyPressEvent(QKeyEvent *event)
{
    HandleKeyEvent(event);
}

void TfrmPointCounting::keyReleaseEvent(QKeyEvent *event)
{
    FormKeyUp(VirtualKeyCode(event->key(), event->modifiers()));
    event->accept();
}

void TfrmPointCounting::HandleKeyEvent(QKeyEvent *event)
{
    // Escape and Enter are keys of the run like any other, never the dialog's.
    event->accept();
    FormKeyDown(VirtualKeyCode(event->key(), event->modifiers()));
    // X11 gives the Delete key the DEL character; it names no category and types nothing on
    // the keyboards the operators know, so it must not be logged as one.
    if (!event->text().isEmpty() && event->key() != Qt::Key_Delete)
        FormKeyPress(event->text().at(0));
}

void TfrmPointCounting::FormKeyDown(qint32 key)
{
    TraceLogging(QStringLiteral("FormKeyDown: ") + Number(key));
    const bool backArrow =
        klState && klState->useBackArrow && globalShared && key == globalShared->iBackArrowKey;
    const bool backSpace =
        klState && klState->useBackSpace && globalShared && key == globalShared->iBackSpaceKey;
    keyHasBeenHandled = backArrow || backSpace;
    if (keyHasBeenHandled)
        btnBackClick();
}

void TfrmPointCounting::FormKeyPress(QChar character)
{
    if (keyHasBeenHandled || !klState || !microscopeSlide)
        return;
    qint32 code = character.unicode();
    TraceLogging(QStringLiteral("FormKeyPress: ") + QString(character) +
                 QStringLiteral(" (ASCII ") + Number(code) + QStringLiteral(")"));
    keyPressed = KeyToLoggedChar(code);
    iKeyPressed = code;
    if (code == 8)
        btnBackClick();
    else if (ValidKey(code))
        LogKey(code);
    else if (klState->beepInvalid)
        Beep();
}

void TfrmPointCounting::LogKey(qint32 code)
{
    // The files keep what was last saved when a point fails half-way.
    RunCommand("IncrementLogging", [&] { IncrementLogging(code); });
}

void TfrmPointCounting::FormKeyUp(qint32 key)
{
    TraceLogging(QStringLiteral("FormKeyUp: ") + Number(key));
}

QChar TfrmPointCounting::KeyToLoggedChar(qint32 &code) const
{
    return keyRules.KeyToLoggedChar(code);
}

bool TfrmPointCounting::ValidKey(qint32 code)
{
    qint32 mapped = code;
    const QChar character = KeyToLoggedChar(mapped);
    if (keyRules.Accepts(mapped, character))
        return true;
    Beep();
    return false;
}

// ---------------------------------------------------------------------------------------------
// Set-up

bool TfrmPointCounting::SetUp(int logMode, CGlobalValues *globalValues, CKLState *loggingState,
                              TMicroscopeSlide *slide)
{
    KORVEL_ASSERT(loggingState != nullptr, QStringLiteral("klState is nil"));
    KORVEL_ASSERT(slide != nullptr, QStringLiteral("mSlide is nil"));
    globalShared = globalValues;
    klState = loggingState;
    microscopeSlide = slide;
    filesPending = false;
    closing = false;
    keyHasBeenHandled = false;
    commentStr.clear();
    if (!StageReadyForCount() || !PatternReachable())
        return false;
    const QString bareName = QFileInfo(klState->lgFileName1).fileName();
    setWindowTitle(QStringLiteral("KorvelLite: Logging ") +
                   bareName.section(QLatin1Char('.'), 0, 0));
    StartDebugReportLogging();
    ShowIsolatedChannels();
    txtSkipKey->setText(klState->SkipKeyToText(klState->skipKeyAscii));
    delimiterAscii = klState->delimiterAscii;
    delimiter = QString(QChar(char16_t(klState->delimiterAscii)));
    keyRules = TPointCountKeyRules(klState->caseSignificant, klState->skipKeyAscii, Delimiter());
    itemised->SetLayout(klState->nHeaderLines, Delimiter());
    RemoveStaleReplacementsOfPair();

    bool result = false;
    try {
        microscopeSlide->SetAreaOfInterestParameters();
        if (logMode == logModeNew)
            result = SetUpNewRun();
        else if (logMode == logModeResume)
            result = SetUpResumedRun();
        else
            ShowError(QStringLiteral("Unexpected value of logging mode"));
    } catch (const std::exception &error) {
        ShowError(ErrorText(error));
        result = false;
    }

    txtTarget->setText(QStringLiteral("Target steps = ") + Number(microscopeSlide->nTarget));
    if (nLogged >= microscopeSlide->nTarget)
        ShowMessage(QStringLiteral("Warning - this file has already completed its target."));
    UpdateNlogged();
    // The window outlives its runs: Back still shows what the previous run left.
    btnBack->setEnabled(itemised->RecordCount() > 0);
    txtTotalChange->clear();
    grdCumulative->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    statistics->SetUp(cumulative, SkipChar(), klState, microscopeSlide);
    if (!isVisible())
        setWindowFlag(Qt::WindowStaysOnTopHint, klState->loggingAlwaysOnTop);
    return result;
}

// A pattern with points beyond the travel or on one position twice would log one spot many
// times: the count does not start until the area or the travel is changed.
bool TfrmPointCounting::PatternReachable()
{
    try {
        microscopeSlide->SetAreaOfInterestParameters();
    } catch (const std::exception &) {
        return true; // the set-up reports the failure as before
    }
    const QString problems = PatternReachProblems(*microscopeSlide);
    if (problems.isEmpty())
        return true;
    ShowError(problems);
    return false;
}

// A run stopped between writing a file's replacement and renaming it leaves the replacement
// beside the pair.
void TfrmPointCounting::RemoveStaleReplacementsOfPair()
{
    TidyReplacementsOfPair(*klState);
}

void TfrmPointCounting::ShowIsolatedChannels()
{
    const bool any = !klState->strLstIsolatedChannels.isEmpty();
    txtIsolatedChannelsTotal->setVisible(any);
    txtIsolatedChannelsList->setVisible(any);
    txtIsolatedChannelsList->setText(QStringLiteral("Isolated Channels: ") +
                                     CommaText(klState->strLstIsolatedChannels));
}

bool TfrmPointCounting::SetUpNewRun()
{
    const QString &file1 = klState->lgFileName1;
    const QString &file2 = klState->lgFileName2;
    bool result = true;
    const int a = ReadFile1AndWriteToScreen(file1);
    if (a != klState->nHeaderLines) {
        ShowError(QStringLiteral("File ") + file1 + QStringLiteral(" has ") + Number(a) +
                  QStringLiteral(" header lines; expecting ") + Number(klState->nHeaderLines));
        result = false;
    }
    nLogged = ReadFile2AndWriteToScreen(file2);
    if (nLogged != 0) {
        ShowError(QStringLiteral("File ") + file2 +
                  QStringLiteral(" is not empty or has the wrong number of header lines (should "
                                 "have ") +
                  Number(klState->nHeaderLines) + QStringLiteral(")."));
        result = false;
    }
    // The stage goes to the start of the area whatever the files hold. A move that fails is
    // an error of the set-up like any other.
    MoveStage(microscopeSlide->areaOfInterest.Left, microscopeSlide->areaOfInterest.Bottom);
    microscopeSlide->iStep = 0;
    return result;
}

bool TfrmPointCounting::SetUpResumedRun()
{
    const QString &file1 = klState->lgFileName1;
    const QString &file2 = klState->lgFileName2;
    if (!OfferToRemoveCutShortRecord(*klState))
        return false;
    const int a = ReadFile1AndWriteToScreen(file1);
    if (a < klState->nHeaderLines)
        ShowError(QStringLiteral("File ") + file1 + QStringLiteral(" has ") + Number(a) +
                  QStringLiteral(" lines; expecting >=") + Number(klState->nHeaderLines));
    const qint32 records = a - klState->nHeaderLines;
    nLogged = ReadFile2AndWriteToScreen(file2);
    if (records != nLogged) {
        ShowError(QStringLiteral("File ") + file1 + QStringLiteral(" has ") + Number(records) +
                  QStringLiteral(" lines; expecting ") + Number(nLogged) +
                  QStringLiteral(" from the cumulative total file (") + file2 +
                  QStringLiteral(")."));
        if (records >= 0 && OfferToRebuildCumulativeFile())
            nLogged = ReadFile2AndWriteToScreen(file2);
    }
    if (records < 0 || records != nLogged)
        return false;
    PositionStepperAtLastPoint();
    PositionLstSequential();
    return !StageLost() || ReconnectAndReturn(QString());
}

// The itemised file is what was counted: a cumulative file that disagrees with it (a crash
// between the two rewrites) is rebuilt from it when the operator agrees.
bool TfrmPointCounting::OfferToRebuildCumulativeFile()
{
    QStringList errors;
    const qint32 check =
        CheckPointCountFilesConsistent(klState->lgFileName1, klState->lgFileName2,
                                       klState->nHeaderLines, errors, klState->delimiterAscii);
    return ::OfferToRebuildCumulativeFile(*klState, check, errors);
}

int TfrmPointCounting::ReadFile1AndWriteToScreen(const QString &name)
{
    QStringList kept;
    for (const QString &line : ReadLinesOrThrow(name)) {
        if (!line.isEmpty())
            kept << line;
    }
    itemised->Load(kept);
    hdrLine1File1 = kept.value(0);
    hdrLine2File1 = kept.value(1);
    return int(kept.size());
}

qint32 TfrmPointCounting::ReadFile2AndWriteToScreen(const QString &name)
{
    cumulative->InitialiseGrid();
    const QStringList lines = ReadLinesOrThrow(name);
    hdrLine1File2 = lines.value(0);
    hdrLine2File2 = lines.value(1);
    qint32 total = 0;
    int errors = 0;
    for (int n = klState->nHeaderLines; n < lines.size(); ++n) {
        const QString &line = lines[n];
        const qint32 lineDelimiter = CumulativeRecordDelimiter(line, klState->delimiterAscii);
        delimiterAscii = lineDelimiter;
        if (TrimmedText(line).isEmpty())
            continue;
        QString key;
        double percent = 0;
        qint32 sum = 0;
        if (ParseCumulativeCountRecord(line, lineDelimiter, key, percent, sum)) {
            cumulative->AppendRow(key, Number(sum), ShareText(percent), QString());
            total = Delphi::Add(total, sum);
        } else if (itemised->RecordCount() != total) {
            ++errors;
            ShowMessage(QStringLiteral("Error: failed to parse cumulative count record: ") + line +
                        QStringLiteral(" (record no. ") + Number(cumulative->RowCount() + 1) +
                        QStringLiteral(")"));
            cumulative->AppendRow(QStringLiteral("Error"), QStringLiteral("##"), QString(),
                                  QString());
        }
    }
    if (errors > 0)
        ShowMessage(Number(errors) +
                    QStringLiteral(" lines have an error in the field storing the running total"));
    UpdatePercentAndChangeColumns();
    return total;
}

// ---------------------------------------------------------------------------------------------
// Logging a point

QChar TfrmPointCounting::SkipChar() const
{
    return klState ? SkipKeyCharacter(klState->skipKeyAscii) : QChar();
}

QChar TfrmPointCounting::Delimiter() const
{
    return delimiter.isEmpty() ? QLatin1Char(',') : delimiter.at(0);
}

void TfrmPointCounting::IncrementLogging(qint32 code)
{
    TraceLogging(QStringLiteral("IncrementLogging"));
    // Nothing the stage did not reach is logged: a key while it does not answer logs nothing.
    if (StageLost()) {
        OfferToReconnect();
        return;
    }
    TSteppingStage &stage = *microscopeSlide->steppingStage;
    if (code == klState->skipKeyAscii) {
        microscopeSlide->handlingSkips = 1;
        ReportSteps();
        NSkippedSoFar();
        ReportSteps();
        TraceLogging(QStringLiteral("Skipped point at: ") + Number(stage.x) +
                     QStringLiteral(" , ") + Number(stage.y));
    }
    const QChar d = Delimiter();
    qint32 mapped = code;
    const QChar loggedChar = KeyToLoggedChar(mapped);
    QString record = Number(code) + d + loggedChar + d + Number(stage.x) + d + Number(stage.y);
    if (!TrimmedText(DequotedComment(commentStr)).isEmpty())
        record += d + commentStr;

    TraceLogging(QStringLiteral("Position of stepper before move: ") + Number(stage.x) +
                 QStringLiteral(" , ") + Number(stage.y));
    // The point is logged once the stage has taken the move to the next one: a stage that
    // stopped answering may never have reached this one either.
    const qint32 stepBefore = microscopeSlide->iStep;
    QString message;
    SendSpikeToStepper(microscopeSlide, message);
    if (StageLost()) {
        microscopeSlide->iStep = stepBefore;
        OfferToReconnect();
        return;
    }
    itemised->Append(record);
    AddToGridCumulative(code);
    if (message.contains(QStringLiteral("***")))
        ShowMessage(QStringLiteral("TfrmPointCounting.IncrementLogging:") + message);
    TSteppingStage &movedStage = *microscopeSlide->steppingStage;
    TraceLogging(QStringLiteral("Position of stepper after move: ") + Number(movedStage.x) +
                 QStringLiteral(" , ") + Number(movedStage.y));

    UpdateFilesAndScreen();
    UpdateNlogged();
    if (LoggingComplete()) {
        TraceLogging(QStringLiteral("Target reached: ") + Number(nLogged));
        if (Confirm(QStringLiteral("Target reached; stop now?")))
            close();
    }
    PositionLstSequential();
    commentStr.clear();
    TraceLogging(QStringLiteral("Leaving IncrementLogging"));
}

void TfrmPointCounting::AddToGridCumulative(qint32 code)
{
    qint32 mapped = code;
    const QChar loggedChar = KeyToLoggedChar(mapped);
    cumulative->AddToGridCumulative(loggedChar, klState->caseSignificant);
    UpdatePercentAndChangeColumns();
}

void TfrmPointCounting::UpdatePercentAndChangeColumns()
{
    double totalChange = 0;
    if (cumulative->UpdatePercentAndChangeColumns(itemised->RecordCount(), SkipChar(),
                                                  totalChange) &&
        totalChange > 0)
        txtTotalChange->setText(
            QStringLiteral("Total change = ") +
            Delphi::FormatFixed(totalChange, 6, 4, CurrentFormatSettings().decimalSeparator));
}

qint32 TfrmPointCounting::NSkippedSoFar()
{
    const qint32 skips = cumulative->NSkippedSoFar(SkipChar());
    const int row = cumulative->SkipRow(SkipChar());
    TraceLogging(QStringLiteral("Leaving NSkippedSoFar, nSkips = ") + Number(skips) +
                 QStringLiteral(", iRowSkipCount = ") + Number(row < 0 ? -1 : row + 1));
    return skips;
}

void TfrmPointCounting::UpdateNlogged()
{
    if (!klState)
        return;
    const qint32 skips = NSkippedSoFar();
    const int row = cumulative->SkipRow(SkipChar());
    const qint32 isolated = itemised->RecordsWithKeysIn(klState->strLstIsolatedChannels);
    txtIsolatedChannelsTotal->setText(QStringLiteral("Isolated Channels Count: ") +
                                      Number(isolated));
    nLogged = itemised->RecordCount() - skips - isolated;
    txtRunningTotal->setText(QStringLiteral("Logged so far: ") + Number(nLogged));
    TraceLogging(QStringLiteral("Leaving UpdateNlogged, nSkips = ") + Number(skips) +
                 QStringLiteral(", iRowSkipCount = ") + Number(row < 0 ? -1 : row + 1) +
                 QStringLiteral(", nLogged = ") + Number(nLogged));
}

bool TfrmPointCounting::LoggingComplete()
{
    TraceLogging(QStringLiteral("LoggingComplete, nLogged = ") + Number(nLogged) +
                 QStringLiteral(", microscopeSlide.nTarget = ") + Number(microscopeSlide->nTarget));
    return microscopeSlide->nTarget == nLogged;
}

void TfrmPointCounting::PositionLstSequential()
{
    const int visible = lstSequential->viewport()->height() / lstSequential->RowHeight();
    if (itemised->Count() > visible)
        lstSequential->ScrollToBottom();
}

// ---------------------------------------------------------------------------------------------
// Saving. The itemised file goes first: should the program stop between the two, the itemised
// file holds every point and the cumulative file can be rebuilt from it. A failed save leaves
// the count in memory and the next change saves everything again.

void TfrmPointCounting::UpdateFilesAndScreen()
{
    TraceLogging(QStringLiteral("UpdateFilesAndScreen"));
    filesPending = !(SaveItemisedFile() && SaveGridToFile2());
    btnBack->setEnabled(itemised->RecordCount() > 0);
}

bool TfrmPointCounting::SaveItemisedFile()
{
    QString error;
    if (itemised->SaveTo(klState->lgFileName1, &error))
        return true;
    ShowError(QStringLiteral("UpdateFiles: ") + QStringLiteral("Cannot save file \"") +
              klState->lgFileName1 + QStringLiteral("\". ") + error);
    MessageDlg(QStringLiteral("Check backup files: ") + klState->lgFileName1 +
                   QStringLiteral(" and ") + klState->lgFileName2 +
                   QStringLiteral(", and do not proceed until you have taken copies"),
               TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
    return false;
}

bool TfrmPointCounting::SaveGridToFile2()
{
    QStringList lines{hdrLine1File2, hdrLine2File2};
    lines << cumulative->Records(Delimiter());
    QString error;
    if (WriteTextFileAtomically(klState->lgFileName2, lines, &error))
        return true;
    MessageDlg(QStringLiteral("Operation \"Save grid to 2nd file\" failed: ") +
                   QStringLiteral("Cannot save file \"") + klState->lgFileName2 +
                   QStringLiteral("\". ") + error,
               TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Back and Delete

void TfrmPointCounting::MoveStage(qint32 x, qint32 y)
{
    if (microscopeSlide && microscopeSlide->steppingStage)
        microscopeSlide->steppingStage->MoveTo(x, y);
}

void TfrmPointCounting::btnBackClick()
{
    if (!klState || !microscopeSlide)
        return;
    TraceLogging(QStringLiteral("btnBackClick; sender = TfrmPointCounting"));
    // Going back needs the stage as much as going on.
    if (StageLost()) {
        OfferToReconnect();
        return;
    }
    TraceLogging(QStringLiteral("btnBackClick; microscopeSlide.iStep on entry = ") +
                 Number(microscopeSlide->iStep));
    RunCommand("btnBackClick", [this] { StepBack(); });
    if (StageLost())
        OfferToReconnect();
    TraceLogging(QStringLiteral("btnBackClick; microscopeSlide.iStep on exit = ") +
                 Number(microscopeSlide->iStep));
    setFocus(Qt::OtherFocusReason);
}

void TfrmPointCounting::StepBack()
{
    const int records = itemised->RecordCount();
    if (records <= 0) {
        ShowMessage(QStringLiteral("Cannot step back - stepper is at the start position for "
                                   "logging"));
    } else {
        const int last = itemised->Count() - 1;
        const TSteppingStage &stage = *microscopeSlide->steppingStage;
        TraceLogging(QStringLiteral("Position of stepper before move: ") + Number(stage.x) +
                     QStringLiteral(" , ") + Number(stage.y));
        if (records == 1) {
            MoveStage(microscopeSlide->areaOfInterest.Left, microscopeSlide->areaOfInterest.Bottom);
        } else {
            qint32 x = 0;
            qint32 y = 0;
            const QString record = itemised->Line(last);
            if (RetrieveCoordsFromRecord(record, Delimiter(), x, y))
                MoveStage(x, y);
            else
                ShowMessage(QStringLiteral("Unable to extract co-ordinates from <<") + record +
                            QStringLiteral(">> to return to previous position."));
        }
        TraceLogging(QStringLiteral("Position of stepper after  move: ") + Number(stage.x) +
                     QStringLiteral(" , ") + Number(stage.y));
        DecrementLogging(last);
    }
    UpdateNlogged();
    UpdateFilesAndScreen();
    if (records > 0)
        microscopeSlide->iStep = microscopeSlide->iStep - 1;
}

void TfrmPointCounting::DecrementLogging(int index)
{
    TraceLogging(QStringLiteral("DecrementLogging"));
    if (!itemised->IsRecord(index)) {
        ShowMessage(QStringLiteral("Error: impossible path (asked to delete item ") +
                    Number(index) +
                    QStringLiteral(" from the lstSequential.Items list but it has ") +
                    Number(klState->nHeaderLines) + QStringLiteral(" headers and only ") +
                    Number(itemised->Count()) + QStringLiteral(" items)."));
        return;
    }
    const QChar key = RetrieveKeyFromRecord(itemised->Line(index), Delimiter());
    itemised->RemoveAt(index);
    if (!key.isNull())
        cumulative->DecrementKey(key, klState->caseSignificant);
    UpdatePercentAndChangeColumns();
    UpdateFilesAndScreen();
}

int TfrmPointCounting::SelectedLine() const
{
    const QModelIndex current = lstSequential->currentIndex();
    if (!current.isValid() || !lstSequential->selectionModel()->isSelected(current))
        return -1;
    return current.row();
}

void TfrmPointCounting::mnuDeleteClick()
{
    TraceLogging(QStringLiteral("mnuDeleteClick"));
    const int index = SelectedLine();
    if (itemised->IsRecord(index))
        RunCommand("mnuDeleteClick", [this, index] {
            DecrementLogging(index);
            UpdateNlogged();
        });
    setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------
// Annotation

TdlgCommentEdit *TfrmPointCounting::CommentDialog()
{
    if (TdlgCommentEdit *shared = ApplicationForms().dlgCommentEdit)
        return shared;
    if (!ownCommentDialog)
        ownCommentDialog = new TdlgCommentEdit(this);
    return ownCommentDialog;
}

// The comment dialog over the run; false when it was cancelled.
bool TfrmPointCounting::CommentFor(qint32 iPoint, const QString &existing, QString &text)
{
    TdlgCommentEdit *dialog = CommentDialog();
    // A window kept on top would hide the dialog: the dialog goes on top for its showing.
    const bool onTop = klState->loggingAlwaysOnTop;
    if (onTop)
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog->SetUp(iPoint, existing);
    const bool ok = Dialogs().ExecModal(dialog) == mrOk;
    if (onTop)
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    text = ok ? dialog->GetString() : QString();
    return ok;
}

void TfrmPointCounting::btnAnnotateClick()
{
    if (!klState)
        return;
    TraceLogging(QStringLiteral("btnAnnotateClick"));
    QString text;
    commentStr =
        CommentFor(itemised->RecordCount(), QString(), text) ? QuotedComment(text) : QString();
    UpdateFilesAndScreen();
    setFocus(Qt::OtherFocusReason);
}

void TfrmPointCounting::mnuAnnotateClick()
{
    TraceLogging(QStringLiteral("mnuAnnotateClick"));
    const int index = SelectedLine();
    if (!klState || !itemised->IsRecord(index))
        return;
    QString comment;
    QString withoutComment;
    SplitCommentFromRecord(itemised->Line(index), Delimiter(), comment, withoutComment);
    QString text;
    if (CommentFor(index - klState->nHeaderLines, comment, text)) {
        const QString quoted = QuotedComment(text);
        itemised->ReplaceAt(index, TrimmedText(quoted).size() <= 2
                                       ? withoutComment
                                       : withoutComment + Delimiter() + quoted);
        if (!SaveItemisedFile())
            filesPending = true;
    }
    setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------
// Resuming

namespace {

// The walk index that follows the last point logged, at (x, y). A deleted record makes the
// record count smaller than the walk index the run had reached, never larger, so the search
// starts where the count puts the last point; past the pattern the walk repeats with the
// pattern's period, so one period more covers every point it can reach. Files whose last
// position is not on the walk from there (hand-edited, or written for another area) go on
// from the record count.
qint32 WalkIndexAfter(const TMicroscopeSlide &slide, qint32 x, qint32 y, qint32 records)
{
    const qint32 count = slide.stepsX.Count();
    if (count < 1)
        return records;
    const qint32 first = std::max<qint32>(records - 1, 0);
    const qint32 last = std::max<qint32>(first, count - 1) + count;
    for (qint32 k = first; k <= last; ++k) {
        qint32 px = 0;
        qint32 py = 0;
        WalkPoint(slide, k, px, py);
        if (px == x && py == y)
            return k + 1;
    }
    return records;
}

} // namespace

void TfrmPointCounting::PositionStepperAtLastPoint()
{
    TraceLogging(QStringLiteral("PositionStepperAtLastPoint"));
    TMicroscopeSlide &slide = *microscopeSlide;
    const int records = itemised->RecordCount();
    const QChar d = Delimiter();
    qint32 targetX = 0, targetY = 0, lx = 0, ly = 0, px = 0, py = 0;
    bool haveLast = false;
    if (records <= 0) {
        ShowMessage(QStringLiteral("There are no previous points logged in this file; starting "
                                   "from the beginning of the Area of Interest."));
        if (slide.stepsX.Count() > 0) {
            targetX = slide.stepsX.GetInteger(0);
            targetY = slide.stepsY.GetInteger(0);
        }
        slide.iStep = 0;
    } else if (RetrieveCoordsFromRecord(itemised->LastLine(), d, lx, ly)) {
        haveLast = true;
        targetX = lx;
        targetY = ly;
        slide.iStep = WalkIndexAfter(slide, lx, ly, records);
    } else {
        ShowMessage(QStringLiteral("Error reading co-ordinates of last point from record <<") +
                    itemised->LastLine() + QStringLiteral(">>"));
    }
    // A last point that could not be read says nothing of the direction of travel.
    if (haveLast && records >= 2 &&
        RetrieveCoordsFromRecord(itemised->Line(itemised->Count() - 2), d, px, py)) {
        const qint32 s = slide.xStep;
        if (ly < py && qint64(lx) + s > slide.areaOfInterest.Right) {
            if (s > 0) {
                slide.xStep = -s;
                TraceLogging(QStringLiteral("Changed direction because just moved up, "
                                            "penultimateY = ") +
                             Number(py) + QStringLiteral(", lastY = ") + Number(ly));
            } else {
                TraceLogging(QStringLiteral("just moved up, but not changed direction; "
                                            "penultimateY = ") +
                             Number(py) + QStringLiteral(", lastY = ") + Number(ly) +
                             QStringLiteral(", microscopeSlide.xStep = ") + Number(s));
            }
        } else if (lx < px && s > 0) {
            slide.xStep = -s;
            TraceLogging(QStringLiteral("Changed direction because end of line, penultimateX = ") +
                         Number(px) + QStringLiteral(", lastX = ") + Number(lx));
        }
    }
    TraceLogging(QStringLiteral("PositionStepperAtLastPoint: Previous (penultimate) point: (") +
                 Number(px) + QStringLiteral(", ") + Number(py) +
                 QStringLiteral(");  Position at: (") + Number(lx) + QStringLiteral(", ") +
                 Number(ly) + QStringLiteral(")"));
    for (int n = 0; n < 5; ++n) {
        MoveStage(targetX, targetY);
        Process::SleepMs(250);
    }
    const TSteppingStage &stage = *slide.steppingStage;
    if (stage.x != targetX || stage.y != targetY)
        ShowMessage(QStringLiteral("Failed to move to last position - please press space key to "
                                   "see if this helps; if not, please report error to VNT."));
    // The next point to log is point iStep of the walk, an in-fill point once the count has run
    // past the pattern: the uninterrupted run would stand there now.
    if (slide.stepsX.Count() < 1) {
        QString message;
        SendSpikeToStepper(microscopeSlide, message);
    } else {
        qint32 nextX = 0;
        qint32 nextY = 0;
        WalkPoint(slide, slide.iStep, nextX, nextY);
        MoveStage(nextX, nextY);
    }
}

// ---------------------------------------------------------------------------------------------
// A stage that stops answering

namespace {

const QString reconnectQuestion = QStringLiteral(
    "Reconnect? Yes opens the port again and puts the stage back at the last logged point; No "
    "stops the count (the files keep every point logged so far).");

} // namespace

bool TfrmPointCounting::StageLost() const
{
    return microscopeSlide && microscopeSlide->steppingStage &&
           microscopeSlide->steppingStage->Contact() == TStageContact::lost;
}

// Before the first point: a stage that stopped answering is reconnected, and a count on a port
// where no stepper answered goes ahead only when the operator wants it.
bool TfrmPointCounting::StageReadyForCount()
{
    TSteppingStage *stage = microscopeSlide->steppingStage;
    if (!stage)
        return true;
    if (stage->Contact() == TStageContact::silent)
        return MessageDlg(QStringLiteral("No stepper answered on port COM%1 (%2) when it was last "
                                         "asked: the stage may not move to the points of this "
                                         "count, and the positions logged would then be wrong."
                                         "\n\nCount anyway?")
                              .arg(stage->port())
                              .arg(stage->DevicePath()),
                          TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNo) == mrYes;
    return !StageLost() || ReconnectToStage(stage->LostContactText());
}

// Asks until the stage answers again or the operator gives up; true when it answers.
bool TfrmPointCounting::ReconnectToStage(QString problem)
{
    TSteppingStage &stage = *microscopeSlide->steppingStage;
    for (;;) {
        if (MessageDlg(problem + QStringLiteral("\n\n") + reconnectQuestion,
                       TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNo) != mrYes)
            return false;
        if (!stage.Reconnect()) {
            problem = stage.LostContactText();
            continue;
        }
        if (!TrimmedText(stage.GetSerialNumber()).isEmpty())
            return true;
        problem = QStringLiteral("Port COM%1 (%2) is open again, but no stepper answers on it.")
                      .arg(stage.port())
                      .arg(stage.DevicePath());
    }
}

// Reconnects and puts the stage back at the last logged point, as a resumed run does.
bool TfrmPointCounting::ReconnectAndReturn(QString problem)
{
    TSteppingStage &stage = *microscopeSlide->steppingStage;
    for (;;) {
        if (!ReconnectToStage(problem.isEmpty() ? stage.LostContactText() : problem))
            return false;
        PositionStepperAtLastPoint();
        if (!StageLost())
            return true;
        problem.clear();
    }
}

// The count logs nothing until the stage answers again; the operator reconnects or stops.
void TfrmPointCounting::OfferToReconnect()
{
    TraceLogging(QStringLiteral("OfferToReconnect"));
    if (!ReconnectAndReturn(QString()))
        close();
    setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------
// Sorting

void TfrmPointCounting::SortByCurrentColumn()
{
    TraceLogging(QStringLiteral("SortByCurrentColumn"));
    cumulative->SortByColumn(iCurrentCol);
    grdCumulative->horizontalHeader()->setSortIndicator(iCurrentCol, Qt::AscendingOrder);
}

// ---------------------------------------------------------------------------------------------
// Layout

void TfrmPointCounting::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ResizeColumns();
}

void TfrmPointCounting::ResizeColumns()
{
    const bool scrollBarNeeded =
        grdCumulative->verticalHeader()->length() > grdCumulative->viewport()->height();
    const int width = CumulativeColumnWidth(grdCumulative->width(), scrollBarNeeded);
    for (int c = 0; c < TCumulativeTable::nColumns; ++c)
        grdCumulative->setColumnWidth(c, width);
}

// ---------------------------------------------------------------------------------------------
// Closing

void TfrmPointCounting::btnStatisticsClick()
{
    if (statistics->isVisible()) {
        statistics->hide();
        return;
    }
    statistics->Refresh();
    // Beside the run, to its right, narrowed to the room there when it can be; else against the
    // screen's right edge, above the run.
    const QRect frame = frameGeometry();
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    QPoint at(frame.right() + 1, frame.top());
    if (!screen.isEmpty()) {
        const int room = screen.right() - frame.right();
        if (room < statistics->width() && room >= statistics->minimumSizeHint().width())
            statistics->resize(room, statistics->height());
        if (at.x() + statistics->width() > screen.right() + 1)
            at.setX(std::max(screen.left(), screen.right() + 1 - statistics->width()));
    }
    statistics->move(at);
    statistics->show();
    statistics->raise();
    // The run keeps the keyboard; the statistics window takes none when it appears.
    setFocus();
}

void TfrmPointCounting::btnExitClick()
{
    TraceLogging(QStringLiteral("bntExitClick, sender: TButton"));
    close();
}

void TfrmPointCounting::btnHelpClick()
{
    KorvelLiteHelp(this, QStringLiteral("frmPointCounting"));
    setFocus(Qt::OtherFocusReason);
}

void TfrmPointCounting::done(int result)
{
    if (closing || !MayClose())
        return;
    closing = true;
    FormClose();
    QDialog::done(result);
    closing = false;
}

// Points whose save failed are still only in memory: one more attempt, and the operator
// decides when that fails too.
bool TfrmPointCounting::MayClose()
{
    if (!filesPending || !klState)
        return true;
    UpdateFilesAndScreen();
    if (!filesPending)
        return true;
    return Confirm(QStringLiteral("The logging files could not be saved, so the points logged "
                                  "since the last successful save exist only in this window. "
                                  "Close it anyway and lose them?"));
}

void TfrmPointCounting::FormClose()
{
    TraceLogging(QStringLiteral("FormClose; sender = TfrmPointCounting"));
    TerminateDebugReportLogging();
    // The statistics belong to this count: they go with it.
    statistics->hide();
    if (microscopeSlide) {
        microscopeSlide->xStep = std::abs(microscopeSlide->xStep);
        microscopeSlide->yStep = std::abs(microscopeSlide->yStep);
    }
}

// ---------------------------------------------------------------------------------------------
// Trace and debug files

void TfrmPointCounting::TraceLogging(const QString &text)
{
    if (!klState || !klState->debugStepper || !globalShared)
        return;
    globalShared->WriteTraceLine(text);
    globalShared->FlushTrace();
}

void TfrmPointCounting::ReportSteps()
{
    if (!globalShared)
        return;
    try {
        const TMicroscopeSlide &slide = *microscopeSlide;
        for (int i = 0; i < slide.stepsX.Count(); ++i)
            globalShared->WriteTraceLine(Number(slide.stepsX.GetInteger(i)) + QStringLiteral(", ") +
                                         Number(slide.stepsY.GetInteger(i)));
        globalShared->FlushTrace();
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("TfrmPointCounting.ReportSteps error: ") + ErrorText(error));
    }
}

void TfrmPointCounting::StartDebugReportLogging()
{
    logFile.Close();
    logFileName.clear();
    if (!klState->debugStepper)
        return;
    logFileName = StartRunDebugFile(logFile, klState->defaultDirectory, 3,
                                    microscopeSlide->steppingStage, klState->lgFileName1,
                                    klState->lgFileName2);
}

void TfrmPointCounting::TerminateDebugReportLogging()
{
    TraceLogging(QStringLiteral("TerminateDebugReportLogging"));
    EndRunDebugFile(logFile);
}
