#include "PointCounting.h"
#include "CountMapWindow.h"
#include "CountStatisticsWindow.h"
#include "CountUnderReview.h"
#include "ReviewWall.h"
#include "LiveView.h"
#include "TrainingReportWindow.h"
#include "VirtualSection.h"
#include "UniformRowView.h"

#include "CameraSettings.h"
#include "CommentEdit.h"
#include "CumulativeTable.h"
#include "DelphiRules.h"
#include "Dialogs.h"
#include "HeaderRoom.h"
#include "ItemisedLog.h"
#include "LaidOutTextDelegate.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "PointFrames.h"
#include "NamedControl.h"
#include "Process.h"
#include "VirtualKeys.h"

#include <QAction>
#include <QCheckBox>
#include <algorithm>
#include <QCoreApplication>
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

int CumulativeColumnWidth(int tableWidth, bool verticalScrollBarNeeded)
{
    return std::max(0, (tableWidth - (verticalScrollBarNeeded ? 25 : 5)) / 4);
}

namespace {

int WidthFor(const QLabel *label, const QString &text)
{
    return label->fontMetrics().horizontalAdvance(text) + 2 * label->margin() +
           2 * label->frameWidth();
}

// A label whose text changes on every key is given one size, that of its widest text: a new
// text then changes nothing in the layout (a label of variable size makes its layout run again
// on each new text). Placed at the left of its cell, its text stays where a label filling the
// cell would show it.
void PinToWidestText(QLabel *label, const QString &widestText)
{
    const QString text = label->text();
    label->setText(widestText);
    label->setFixedSize(WidthFor(label, widestText), label->sizeHint().height());
    label->setText(text);
}

// A text wider still (a count beyond the widest foreseen) widens the label rather than being
// cut.
void SetPinnedText(QLabel *label, const QString &text)
{
    const int width = WidthFor(label, text);
    if (width > label->minimumWidth())
        label->setFixedWidth(width);
    label->setText(text);
}

// The scroll bars repaint whenever the list grows; painting their own background, they leave
// the widgets behind them alone.
void PaintOwnBackground(QAbstractScrollArea *area)
{
    area->verticalScrollBar()->setAutoFillBackground(true);
    area->horizontalScrollBar()->setAutoFillBackground(true);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TfrmPointCounting::TfrmPointCounting(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPointCounting"));
    setWindowTitle(QStringLiteral("KorvelLite: Logging"));
    run = new TPointCountRun(this);
    // Resume's pauses while the stage settles keep the window painted; input waits for them.
    run->SetPause([](qint64 milliseconds) { Process::PauseHoldingInput(milliseconds); });
    BuildControls();
    BuildListMenu();
    FollowRun();
    ReceiveKeysBeforeControls();
    // Made after the key filters: its precision box takes the digits typed into it.
    statistics = new TfrmCountStatistics(this);
    countMap = new TfrmCountMap(this);
    underReview = new TRunUnderReview(*run, this);
    reviewWall = new TfrmReviewWall(this);
    frames = new TPointFrames(this);
    connect(frames, &TPointFrames::frameRequestChanged, mnuSaveFrame, &QAction::setChecked);
    training = new TfrmTrainingReport(this, true);
    setFocusPolicy(Qt::StrongFocus);
    resize(760, 520);
}

TfrmPointCounting::~TfrmPointCounting()
{
    // The frames asked for are written while the run they follow is still there.
    frames->Stop();
}

void TfrmPointCounting::BuildControls()
{
    lstSequential = new TUniformRowView(this);
    lstSequential->setObjectName(QStringLiteral("lstSequential"));
    lstSequential->setModel(&run->ItemisedList());
    lstSequential->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstSequential->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstSequential->setSelectionMode(QAbstractItemView::SingleSelection);
    lstSequential->setFocusPolicy(Qt::NoFocus);
    PaintOwnBackground(lstSequential);

    grdCumulative = new QTableView(this);
    grdCumulative->setObjectName(QStringLiteral("grdCumulative"));
    grdCumulative->setModel(&run->CumulativeTable());
    auto *cellTexts = new TLaidOutTextDelegate(grdCumulative);
    cellTexts->Follow(&run->CumulativeTable());
    grdCumulative->setItemDelegate(cellTexts);
    grdCumulative->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCumulative->setSelectionMode(QAbstractItemView::NoSelection);
    grdCumulative->setFocusPolicy(Qt::NoFocus);
    PaintOwnBackground(grdCumulative);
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
    connect(&run->CumulativeTable(), &QAbstractItemModel::rowsInserted, this, [this] {
        grdCumulative->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        ResizeColumns();
    });
    connect(&run->CumulativeTable(), &QAbstractItemModel::rowsRemoved, this,
            &TfrmPointCounting::ResizeColumns);
    // However narrow the window, each column keeps room for its title and the sort indicator.
    int widestTitle = 0;
    for (int c = 0; c < TCumulativeTable::nColumns; ++c)
        widestTitle = std::max(widestTitle, HeaderTitleRoom(grdCumulative->horizontalHeader(), c));
    grdCumulative->setMinimumWidth(TCumulativeTable::nColumns * widestTitle + 25);
    connect(&run->CumulativeTable(), &QAbstractItemModel::modelReset, this,
            &TfrmPointCounting::ResizeColumns);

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
    // The totals change on every key: each label has the size of its widest text from the
    // start, so that a new digit moves nothing, and it paints its own background, so that the
    // panel and the window behind it are not painted again with it.
    PinToWidestText(txtRunningTotal, QStringLiteral("Logged so far: 0000000"));
    PinToWidestText(txtTotalChange, QStringLiteral("Total change = -000.0000"));
    PinToWidestText(txtIsolatedChannelsTotal, QStringLiteral("Isolated Channels Count: 0000000"));
    panel->setAutoFillBackground(true);
    for (QLabel *label : panel->findChildren<QLabel *>())
        label->setAutoFillBackground(true);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->addWidget(txtTarget, 0, 0);
    grid->addWidget(txtSkipKey, 0, 1);
    const Qt::Alignment pinned = Qt::AlignLeft | Qt::AlignVCenter;
    grid->addWidget(txtIsolatedChannelsTotal, 0, 2, pinned);
    grid->addWidget(txtRunningTotal, 1, 0, pinned);
    grid->addWidget(txtTotalChange, 1, 1, pinned);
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
    btnMap = NamedButtonWithoutFocus(panel, "btnMap", QStringLiteral("Map"));
    btnMap->setToolTip(QStringLiteral("The slide with every point of the count and the stage, "
                                      "live (F3)"));
    btnFrames = NamedButtonWithoutFocus(panel, "btnFrames", QStringLiteral("Frames"));
    btnFrames->setToolTip(QStringLiteral("The frames of the count's points on the review wall, "
                                         "to look at again and reclassify (F5)"));
    btnTraining = NamedButtonWithoutFocus(panel, "btnTraining", QStringLiteral("Training"));
    btnTraining->setToolTip(QStringLiteral("Your keys against the virtual section's true "
                                           "minerals, live"));
    btnExit = NamedButtonWithoutFocus(panel, "btnExit", QStringLiteral("Exit"));
    btnHelp = NamedButtonWithoutFocus(panel, "btnHelp", QStringLiteral("Help"));
    connect(btnBack, &QPushButton::clicked, this, &TfrmPointCounting::btnBackClick);
    connect(btnAnnotate, &QPushButton::clicked, this, &TfrmPointCounting::btnAnnotateClick);
    connect(btnStatistics, &QPushButton::clicked, this, &TfrmPointCounting::btnStatisticsClick);
    connect(btnMap, &QPushButton::clicked, this, &TfrmPointCounting::btnMapClick);
    connect(btnFrames, &QPushButton::clicked, this, &TfrmPointCounting::btnFramesClick);
    connect(btnTraining, &QPushButton::clicked, this, &TfrmPointCounting::btnTrainingClick);
    connect(btnExit, &QPushButton::clicked, this, &TfrmPointCounting::btnExitClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmPointCounting::btnHelpClick);
    // Help 8 pixels from the right edge, Exit 8 pixels to its left.
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    row->addWidget(btnBack);
    row->addWidget(btnAnnotate);
    row->addWidget(btnStatistics);
    row->addWidget(btnMap);
    row->addWidget(btnFrames);
    row->addWidget(btnTraining);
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
    // F4 types no character, so it can never be a category's key.
    mnuSaveFrame = popUpMnuSequential->addAction(QStringLiteral("Save the frame of this point"));
    mnuSaveFrame->setObjectName(QStringLiteral("mnuSaveFrame"));
    mnuSaveFrame->setShortcut(QKeySequence(Qt::Key_F4));
    mnuSaveFrame->setToolTip(QStringLiteral("The camera's frame is kept with the point under "
                                            "the cross-hairs when its key is logged (F4)"));
    // Checked while a frame waits for its point's key.
    mnuSaveFrame->setCheckable(true);
    mnuSaveFrame->setVisible(false);
    addAction(mnuSaveFrame);
    connect(mnuSaveFrame, &QAction::triggered, this, &TfrmPointCounting::mnuSaveFrameClick);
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
        auto *key = static_cast<QKeyEvent *>(event);
        if (!HoldWhilePositioning(key))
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
    if (!HoldWhilePositioning(event))
        FormKeyUp(VirtualKeyCode(event->key(), event->modifiers()));
    event->accept();
}

// A key that arrives while resume puts the stage at the last point is the run's once the stage
// is there: it is kept, and given to the window again then.
bool TfrmPointCounting::HoldWhilePositioning(QKeyEvent *event)
{
    if (!run->Positioning())
        return false;
    event->accept();
    heldKeys.emplace_back(event->clone());
    return true;
}

void TfrmPointCounting::ShowPositioning(bool positioning)
{
    if (positioning) {
        hourglass.emplace();
        return;
    }
    hourglass.reset();
    for (std::unique_ptr<QKeyEvent> &key : heldKeys)
        QCoreApplication::postEvent(this, key.release());
    heldKeys.clear();
}

void TfrmPointCounting::HandleKeyEvent(QKeyEvent *event)
{
    if (HoldWhilePositioning(event))
        return;
    // Escape and Enter are keys of the run like any other, never the dialog's.
    event->accept();
    // F3 types no character, so it can never be a category's key.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        btnMapClick();
        return;
    }
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        btnFramesClick();
        return;
    }
    FormKeyDown(VirtualKeyCode(event->key(), event->modifiers()));
    // X11 gives the Delete key the DEL character; it names no category and types nothing on
    // the keyboards the operators know, so it must not be logged as one.
    if (!event->text().isEmpty() && event->key() != Qt::Key_Delete)
        FormKeyPress(event->text().at(0));
}

void TfrmPointCounting::FormKeyDown(qint32 key)
{
    if (run->KeyDown(key))
        setFocus(Qt::OtherFocusReason);
}

void TfrmPointCounting::FormKeyPress(QChar character)
{
    run->KeyPress(character);
}

void TfrmPointCounting::FormKeyUp(qint32 key)
{
    run->KeyUp(key);
}

// ---------------------------------------------------------------------------------------------
// Set-up

bool TfrmPointCounting::SetUp(int logMode, CGlobalValues *globalValues, CKLState *loggingState,
                              TMicroscopeSlide *slide, TdlgCommentEdit *commentDialog)
{
    sharedCommentDialog = commentDialog;
    closing = false;
    const auto askComment = [this](qint32 iPoint, const QString &existing, QString &text) {
        return CommentFor(iPoint, existing, text);
    };
    if (!run->Begin(globalValues, loggingState, slide, askComment))
        return false;
    const CKLState &state = *run->klState;
    const QString bareName = QFileInfo(state.lgFileName1).fileName();
    setWindowTitle(QStringLiteral("KorvelLite: Logging ") +
                   bareName.section(QLatin1Char('.'), 0, 0));
    ShowIsolatedChannels();
    txtSkipKey->setText(state.SkipKeyToText(state.skipKeyAscii));
    const bool result = run->Open(logMode);
    txtTarget->setText(QStringLiteral("Target steps = ") + QString::number(slide->nTarget));
    // The window outlives its runs: Back still shows what the previous run left.
    btnBack->setEnabled(run->ItemisedList().RecordCount() > 0);
    txtTotalChange->clear();
    grdCumulative->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    statistics->Follow(*run);
    countMap->Follow(*run);
    reviewWall->SetUp(*underReview, this);
    training->StopFollowing();
    training->hide();
    btnTraining->hide(); // until the camera is known
    if (!isVisible())
        setWindowFlag(Qt::WindowStaysOnTopHint, state.loggingAlwaysOnTop);
    return result;
}

void TfrmPointCounting::ShowIsolatedChannels()
{
    const CKLState &state = *run->klState;
    const bool any = !state.strLstIsolatedChannels.isEmpty();
    txtIsolatedChannelsTotal->setVisible(any);
    txtIsolatedChannelsList->setVisible(any);
    txtIsolatedChannelsList->setText(QStringLiteral("Isolated Channels: ") +
                                     CommaText(state.strLstIsolatedChannels));
}

// ---------------------------------------------------------------------------------------------
// What the run shows

void TfrmPointCounting::FollowRun()
{
    connect(run, &TPointCountRun::totalsChanged, this, [this](qint32 logged, qint32 isolated) {
        SetPinnedText(txtIsolatedChannelsTotal,
                      QStringLiteral("Isolated Channels Count: ") + QString::number(isolated));
        SetPinnedText(txtRunningTotal, QStringLiteral("Logged so far: ") + QString::number(logged));
    });
    connect(run, &TPointCountRun::totalChangeChanged, this, [this](double totalChange) {
        SetPinnedText(txtTotalChange, QStringLiteral("Total change = ") +
                                          Delphi::FormatFixed(totalChange, 6, 4,
                                                              CurrentFormatSettings().decimalSeparator));
    });
    connect(run, &TPointCountRun::backAvailableChanged, btnBack, &QPushButton::setEnabled);
    connect(run, &TPointCountRun::listExtended, this, &TfrmPointCounting::PositionLstSequential);
    connect(run, &TPointCountRun::stopRequested, this, &QDialog::close);
    connect(run, &TPointCountRun::keyboardWanted, this,
            [this] { setFocus(Qt::OtherFocusReason); });
    connect(run, &TPointCountRun::positioningChanged, this, &TfrmPointCounting::ShowPositioning);
    connect(run, &TPointCountRun::countSorted, this, [this](int column) {
        grdCumulative->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    });
}

void TfrmPointCounting::PositionLstSequential()
{
    const int visible = lstSequential->viewport()->height() / lstSequential->RowHeight();
    if (run->ItemisedList().Count() > visible)
        lstSequential->ScrollToBottom();
}

// ---------------------------------------------------------------------------------------------
// Back, Delete and annotation

void TfrmPointCounting::btnBackClick()
{
    run->Back();
    if (run->klState && run->microscopeSlide)
        setFocus(Qt::OtherFocusReason);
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
    run->DeleteRecord(SelectedLine());
    setFocus(Qt::OtherFocusReason);
}

void TfrmPointCounting::mnuSaveFrameClick()
{
    frames->RequestFrame();
    mnuSaveFrame->setChecked(frames->FrameRequested());
    setFocus(Qt::OtherFocusReason);
}

TdlgCommentEdit *TfrmPointCounting::CommentDialog()
{
    if (sharedCommentDialog)
        return sharedCommentDialog;
    if (!ownCommentDialog)
        ownCommentDialog = new TdlgCommentEdit(this);
    return ownCommentDialog;
}

// The comment dialog over the run; false when it was cancelled.
bool TfrmPointCounting::CommentFor(qint32 iPoint, const QString &existing, QString &text)
{
    TdlgCommentEdit *dialog = CommentDialog();
    // A window kept on top would hide the dialog: the dialog goes on top for its showing.
    const bool onTop = run->klState->loggingAlwaysOnTop;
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
    if (!run->klState)
        return;
    run->AnnotateNext();
    setFocus(Qt::OtherFocusReason);
}

void TfrmPointCounting::mnuAnnotateClick()
{
    if (run->AnnotateRecord(SelectedLine()))
        setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------
// Sorting

void TfrmPointCounting::SortByCurrentColumn()
{
    run->SortByColumn(iCurrentCol);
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
    const QRect place = PlaceBeside(frameGeometry(), statistics->size(), AvailableScreen(),
                                    TfrmCountStatistics::placeBesideRun,
                                    statistics->minimumSizeHint().width());
    statistics->resize(place.size());
    statistics->move(place.topLeft());
    statistics->show();
    statistics->raise();
    // The run keeps the keyboard; the statistics window takes none when it appears.
    setFocus();
}

void TfrmPointCounting::SetUpCamera(const TCameraSettings &settings)
{
    camera = settings;
    // The truth under the cross-hairs is known only on the virtual section.
    btnTraining->setVisible(CameraSettings::CountsOnVirtualSection(settings));
    frames->Stop();
    liveViewWanted = settings.saving != TFrameSaving::fsNever;
    mnuSaveFrame->setVisible(settings.saving == TFrameSaving::fsOnRequest);
    mnuSaveFrame->setChecked(false);
    if (!liveViewWanted) {
        if (liveView)
            liveView->hide();
        // Frames an earlier session kept stay in step with Back, Delete and new keys.
        frames->Follow(*run, settings, {});
        return;
    }
    if (!liveView) {
        liveView = new TfrmLiveView(this);
        connect(liveView->findChild<QCheckBox *>(QStringLiteral("chkCrossed")),
                &QCheckBox::toggled, frames, &TPointFrames::SetCrossed);
    }
    const TSteppingStage *stage = run->microscopeSlide ? run->microscopeSlide->steppingStage
                                                       : nullptr;
    // A source that cannot be made has been reported by the live view; the count goes on
    // without frames.
    if (!liveView->SetUp(stage, settings))
        return;
    QString error;
    TfrmLiveView *view = liveView;
    TFrameTaker taker = FrameTakers::ForSettings(
        settings, [view](const TFrameRequest &) { return view->CurrentFrame(); }, error);
    if (!taker) {
        ShowError(error);
        return;
    }
    frames->SetCrossed(liveView->findChild<QCheckBox *>(QStringLiteral("chkCrossed"))->isChecked());
    frames->Follow(*run, settings, taker);
    if (isVisible())
        ShowLiveViewBeside();
}

void TfrmPointCounting::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (liveViewWanted && liveView && !liveView->isVisible())
        ShowLiveViewBeside();
}

void TfrmPointCounting::ShowLiveViewBeside()
{
    liveView->MoveBeside(frameGeometry(), screen());
    liveView->show();
    // The run keeps the keyboard; the live view takes none when it appears.
    setFocus();
}

QRect TfrmPointCounting::AvailableScreen() const
{
    return screen() ? screen()->availableGeometry() : QRect();
}

void TfrmPointCounting::btnMapClick()
{
    if (countMap->isVisible())
        countMap->hide();
    else
        countMap->ShowBeside(frameGeometry());
    // The run keeps the keyboard; the map takes none when it appears.
    setFocus();
}

void TfrmPointCounting::btnFramesClick()
{
    if (reviewWall->isVisible()) {
        reviewWall->hide();
    } else {
        reviewWall->Refresh();
        reviewWall->ShowBeside(frameGeometry());
    }
    // The run keeps the keyboard; the wall takes none when it appears.
    setFocus();
}

void TfrmPointCounting::btnTrainingClick()
{
    if (training->isVisible()) {
        training->hide();
        training->StopFollowing();
        setFocus();
        return;
    }
    QString error;
    const TSteppingStage *stage =
        run->microscopeSlide ? run->microscopeSlide->steppingStage : nullptr;
    TTrainingTruth truth = TrainingReport::TruthFor(
        run->klState ? run->klState->lgFileName1 : QString(), camera,
        stage ? StageGeometryOf(*stage) : TStageGeometry(), error);
    if (!truth.section) {
        if (error.isEmpty())
            ShowMessage(QStringLiteral("The training report needs the virtual thin section as "
                                       "the camera: choose it in Camera settings."));
        else
            ShowError(error);
        setFocus();
        return;
    }
    training->Follow(*run, std::move(truth));
    const QRect place = PlaceBeside(frameGeometry(), training->frameGeometry().size(),
                                    AvailableScreen(), TfrmTrainingReport::placeBesideRun,
                                    training->minimumSizeHint().width());
    training->resize(place.width() - (training->frameGeometry().width() - training->width()),
                     training->height());
    training->move(place.topLeft());
    training->show();
    training->raise();
    // The run keeps the keyboard; the report takes none when it appears.
    setFocus();
}

void TfrmPointCounting::btnExitClick()
{
    run->TraceLogging(QStringLiteral("bntExitClick, sender: TButton"));
    close();
}

void TfrmPointCounting::btnHelpClick()
{
    KorvelLiteHelp(this, QStringLiteral("frmPointCounting"));
    setFocus(Qt::OtherFocusReason);
}

void TfrmPointCounting::done(int result)
{
    // The run ends once the stage is in place, not half-way through putting it there.
    if (closing || run->Positioning() || !MayClose())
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
    return run->MayClose();
}

void TfrmPointCounting::FormClose()
{
    run->Finish();
    // The statistics belong to this count: they go with it.
    statistics->hide();
    countMap->hide();
    reviewWall->hide();
    // The frames asked for are written before the run's window goes.
    frames->Stop();
    liveViewWanted = false;
    if (liveView)
        liveView->hide();
    training->hide();
    training->StopFollowing();
}
