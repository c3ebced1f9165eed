/*
 * Shows the frames of one count's points as a grid of thumbnails or one at a time, large, and lets
 * a point be given another key from its frame. Refresh builds content from the count's lines and
 * the frame manifest, ShowCategory narrows it to shown and hands that to the grid's model, and the
 * grid's current index decides which point the large view, caption and buttons act on. SetUp
 * supplies the count and so comes first. Changes to the count or its frames folder return through
 * ScheduleRefresh. Beside a run, unused keys go to the run's window.
 */
#include "ReviewWall.h"

#include "CountUnderReview.h"
#include "CrossHairs.h"
#include "Dialogs.h"
#include "FrameManifest.h"
#include "KeysToRun.h"
#include "NamedControl.h"
#include "PaintBox.h"
#include "ReclassifyPointDialog.h"

#include <QAbstractListModel>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHash>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Frames are 4 : 3, as the cameras and the virtual section give them.
const QSize thumbnailSize(192, 144);

QString FramesText(int count)
{
    return count == 1 ? QStringLiteral("1 frame") : QString::number(count) + QStringLiteral(" frames");
}

// The thumbnail of an image, read at its small size (a frame is decoded at a fraction of the
// cost of the whole picture); a grey tile saying so when the image cannot be read.
QImage Thumbnail(const QString &path)
{
    // The size is asked for before the picture is decoded, so that the decoder can be told the
    // smaller one. The proportions are kept: 1600 x 1200 becomes 192 x 144, and 1920 x 1080
    // becomes 192 x 108. When the size is not known beforehand, the picture is read whole.
    QImageReader reader(path);
    const QSize full = reader.size();
    if (full.isValid())
        reader.setScaledSize(full.scaled(thumbnailSize, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (!image.isNull())
        return image;
    // The point keeps its tile even without a picture, so it can still be selected and
    // reclassified.
    QImage missing(thumbnailSize, QImage::Format_RGB32);
    missing.fill(QColor(90, 90, 90));
    QPainter painter(&missing);
    painter.setPen(Qt::white);
    painter.drawText(missing.rect(), Qt::AlignCenter, QStringLiteral("No image"));
    return missing;
}

} // namespace

// The grid's tiles: their captions, and their thumbnails read when the view first needs them
// and kept while the image file stays the same.
class TFrameTilesModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // The reset makes the view drop its current index, so CurrentPoint gives 0 until a tile is
    // selected again; ShowCategory reads the point beforehand for this reason. The cache survives
    // the reset, so a change of category does not decode unchanged frames again.
    void SetTiles(const QVector<TReviewTile> &shown)
    {
        beginResetModel();
        tiles = shown;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // The list is flat: only the root has rows, and a tile has none below it.
        return parent.isValid() ? 0 : int(tiles.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= tiles.size())
            return QVariant();
        const TReviewTile &tile = tiles.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return tile.Caption();
        case Qt::ToolTipRole:
            return QStringLiteral("Point %1: %2, at x %3, y %4")
                .arg(tile.point)
                .arg(tile.Category())
                .arg(tile.x)
                .arg(tile.y);
        case Qt::DecorationRole:
            return ThumbnailOf(tile.image);
        case Qt::UserRole:
            // CurrentPoint reads the point number back through this role, so the selection is
            // known by point and not by row.
            return tile.point;
        default:
            return QVariant();
        }
    }

private:
    struct TCached
    {
        QDateTime modified;
        QImage image;
    };
    // The file's time is looked up at each request, and insert replaces the entry of the same
    // path, so a frame written again gets a new thumbnail. The grey tile of an unreadable file is
    // cached too, until the file's time changes.
    QImage ThumbnailOf(const QString &path) const
    {
        const QDateTime modified = QFileInfo(path).lastModified();
        auto found = cache.find(path);
        if (found == cache.end() || found->modified != modified)
            found = cache.insert(path, TCached{modified, Thumbnail(path)});
        return found->image;
    }

    QVector<TReviewTile> tiles;
    // Mutable because data() is const and yet fills it.
    mutable QHash<QString, TCached> cache;
};

// ---------------------------------------------------------------------------------------------
// Construction

TfrmReviewWall::TfrmReviewWall(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReviewWall"));
    setWindowTitle(QStringLiteral("Review wall"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    BuildControls();
    BuildShortcuts();
    framesWatch = new QFileSystemWatcher(this);
    // The manifest is replaced by a rename, which the folder sees; a frame written while the
    // count goes on appears on the wall without a word from the run.
    connect(framesWatch, &QFileSystemWatcher::directoryChanged, this,
            &TfrmReviewWall::ScheduleRefresh);
    resize(920, 660);
}

TfrmReviewWall::~TfrmReviewWall() = default;

void TfrmReviewWall::BuildControls()
{
    auto *lblCategory = NamedControl<QLabel>(this, "lblCategory", QStringLiteral("&Category:"));
    cmbCategory = NamedControl<QComboBox>(this, "cmbCategory");
    cmbCategory->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmbCategory->setMinimumContentsLength(24);
    lblCategory->setBuddy(cmbCategory);
    connect(cmbCategory, &QComboBox::currentIndexChanged, this, &TfrmReviewWall::ShowCategory);
    lblCount = NamedControl<QLabel>(this, "lblCount");

    tiles = new TFrameTilesModel(this);
    lstFrames = NamedControl<QListView>(this, "lstFrames");
    lstFrames->setModel(tiles);
    lstFrames->setViewMode(QListView::IconMode);
    // Icon mode would otherwise let the user drag the tiles about.
    lstFrames->setMovement(QListView::Static);
    lstFrames->setResizeMode(QListView::Adjust);
    lstFrames->setUniformItemSizes(true);
    lstFrames->setIconSize(thumbnailSize);
    // Leaves room below the thumbnail for two lines of caption: with a font height of 16 a cell is
    // 216 x 192.
    lstFrames->setGridSize(thumbnailSize + QSize(24, 2 * fontMetrics().height() + 16));
    lstFrames->setSpacing(4);
    lstFrames->setWordWrap(true);
    lstFrames->setSelectionMode(QAbstractItemView::SingleSelection);
    lstFrames->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter sees the keys before the list does, which lets the wall take Enter, Escape and
    // typed text for itself.
    lstFrames->installEventFilter(this);
    connect(lstFrames, &QListView::activated, this, [this] { ShowLarge(); });
    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would stay with the old one.
    connect(lstFrames->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmReviewWall::ShowControlsState);

    paintFrame = NamedControl<TPaintBox>(this, "paintFrame");
    // The box must be able to hold the focus, or the keys of the large view would not reach the
    // event filter.
    paintFrame->setFocusPolicy(Qt::StrongFocus);
    paintFrame->setMinimumSize(320, 240);
    paintFrame->onPaint = [this](QPainter &painter) { PaintFrame(painter); };
    paintFrame->installEventFilter(this);
    lblFrame = NamedControl<QLabel>(this, "lblFrame");

    auto *large = NamedControl<QWidget>(this, "pnlLarge");
    auto *largeLayout = new QVBoxLayout(large);
    largeLayout->setContentsMargins(0, 0, 0, 0);
    largeLayout->addWidget(paintFrame, 1);
    largeLayout->addWidget(lblFrame);
    // The order of the pages matters: LargeViewShown, ShowLarge and ShowGrid take index 0 for the
    // grid and 1 for the large view.
    pages = NamedControl<QStackedWidget>(this, "pnlPages");
    pages->addWidget(lstFrames);
    pages->addWidget(large);

    btnLarge = NamedButton(this, "btnLarge", QStringLiteral("&Large view"));
    btnLarge->setToolTip(QStringLiteral("The frame large, with the cross-hairs (Enter; Escape "
                                        "goes back to the grid)"));
    connect(btnLarge, &QPushButton::clicked, this,
            [this] { LargeViewShown() ? ShowGrid() : ShowLarge(); });
    btnReclassify = NamedButton(this, "btnReclassify", QStringLiteral("&Reclassify…"));
    btnReclassify->setToolTip(QStringLiteral("Gives the point another key (F2)"));
    connect(btnReclassify, &QPushButton::clicked, this, &TfrmReviewWall::btnReclassifyClick);
    btnUndo = NamedButton(this, "btnUndo", QStringLiteral("&Undo reclassification"));
    btnUndo->setToolTip(QStringLiteral("Gives the last point reclassified its key back (Ctrl+Z)"));
    connect(btnUndo, &QPushButton::clicked, this, &TfrmReviewWall::btnUndoClick);
    btnClose = NamedButton(this, "btnClose", QStringLiteral("Close"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(lblCategory);
    top->addWidget(cmbCategory);
    top->addStretch(1);
    top->addWidget(lblCount);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnLarge);
    buttons->addWidget(btnReclassify);
    buttons->addWidget(btnUndo);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    setMinimumSize(560, 420);
    // Comes last because it uses the buttons and the pages. With no count yet, it leaves the view,
    // reclassify and undo buttons disabled.
    ShowControlsState();
}

// The actions belong to the window and not to one control, so F2 and undo work with the focus in
// the grid, in the large view or on a button.
void TfrmReviewWall::BuildShortcuts()
{
    auto *reclassify = new QAction(QStringLiteral("Reclassify"), this);
    reclassify->setObjectName(QStringLiteral("mnuReclassify"));
    reclassify->setShortcut(QKeySequence(Qt::Key_F2));
    connect(reclassify, &QAction::triggered, this, &TfrmReviewWall::btnReclassifyClick);
    addAction(reclassify);
    auto *undo = new QAction(QStringLiteral("Undo reclassification"), this);
    undo->setObjectName(QStringLiteral("mnuUndoReclassification"));
    undo->setShortcut(QKeySequence::Undo);
    connect(undo, &QAction::triggered, this, &TfrmReviewWall::btnUndoClick);
    addAction(undo);
}

// ---------------------------------------------------------------------------------------------
// The count and its frames

void TfrmReviewWall::SetUp(TCountUnderReview &reviewed, QWidget *run,
                           TdlgReclassifyPoint *reclassifyDialog)
{
    // A wall set up again must stop hearing the former count, which would otherwise go on causing
    // refreshes; for the same count, the connections below would double.
    if (count)
        disconnect(count, nullptr, this, nullptr);
    count = &reviewed;
    runWindow = run;
    sharedReclassifyDialog = reclassifyDialog;
    // Beside a run the wall is one of the run's tool windows, and must not take the keyboard
    // from it as it appears.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | (runWindow ? Qt::Tool : Qt::Dialog));
    setAttribute(Qt::WA_ShowWithoutActivating, runWindow != nullptr);
    setModal(false);
    // Loaded before Refresh, which hands the names to the content it builds.
    names = TCategoryNames::ForCount(count->ItemisedFile(), count->KeyMappingFile());
    setWindowTitle(QStringLiteral("Review wall: ") + CountName());
    connect(count, &TCountUnderReview::countChanged, this, &TfrmReviewWall::ScheduleRefresh);
    connect(count, &TCountUnderReview::undoableChanged, this,
            &TfrmReviewWall::ShowControlsState);
    if (!framesWatch->directories().isEmpty())
        framesWatch->removePaths(framesWatch->directories());
    const QString folder = FramesFolderFor(count->ItemisedFile());
    // A folder that does not exist yet cannot be watched; Refresh adds it once it is there.
    if (QFileInfo(folder).isDir())
        framesWatch->addPath(folder);
    ShowGrid();
    Refresh();
    // Refresh keeps the current point number, which on a wall used before may come from the former
    // count, so a new count is made to start at its first frame.
    if (!shown.isEmpty())
        SelectPoint(shown.first().point);
}

QString TfrmReviewWall::CountName() const
{
    return count ? QFileInfo(count->ItemisedFile()).completeBaseName() : QString();
}

// A key changes the count several times, and a frame written changes the folder twice: the wall
// reads them once they have finished. A hidden wall costs the run nothing: it reads the count
// again when it is shown.
void TfrmReviewWall::ScheduleRefresh()
{
    if (!isVisible()) {
        stale = true;
        return;
    }
    refresh.Schedule();
}

// The order matters here. The current point is read before the model is reset, the categories are
// filled before ShowCategory reads the chosen one, and the point is selected again last.
// Cancelling the scheduled call keeps a direct refresh from being followed by a second one for the
// same change.
void TfrmReviewWall::Refresh()
{
    stale = false;
    refresh.Cancel();
    if (!count)
        return;
    const qint32 point = CurrentPoint();
    TFrameManifest manifest;
    QString error;
    const QString folder = FramesFolderFor(count->ItemisedFile());
    if (!TFrameManifest::Read(folder, manifest, error))
        lblCount->setText(error);
    // The frames folder may appear only after SetUp; it is watched from the first refresh that
    // finds it.
    if (framesWatch->directories().isEmpty() && QFileInfo(folder).isDir())
        framesWatch->addPath(folder);
    content = TReviewWallContent::Build(count->ItemisedLines(), count->HeaderLines(),
                                        count->Delimiter(), manifest, names);
    FillCategories();
    ShowCategory();
    if (point > 0)
        SelectPoint(point);
    // ShowCategory has meanwhile written the number of frames into the label, so the error has to
    // be put there after it.
    if (!error.isEmpty())
        lblCount->setText(error);
}

// "All categories (24)", then one entry a key met, with its name and number of frames; the
// category chosen stays chosen while any of its frames is left.
void TfrmReviewWall::FillCategories()
{
    const QString chosen = cmbCategory->currentData().toString();
    // Clearing and filling the box changes its index, which would call ShowCategory while the
    // entries are half built. Refresh calls it once when they are complete.
    const QSignalBlocker quiet(cmbCategory);
    cmbCategory->clear();
    cmbCategory->addItem(
        QStringLiteral("All categories (%1)").arg(content.Tiles().size()), QString());
    for (const QString &key : content.Keys()) {
        // The first tile lends the entry its category name, so a key listed by Keys must have at
        // least one tile.
        const QVector<TReviewTile> ofKey = content.TilesOf(key);
        cmbCategory->addItem(
            QStringLiteral("%1 (%2)").arg(ofKey.first().Category()).arg(ofKey.size()), key);
    }
    // The entry is found by its key, because its text changes with the number of frames. When the
    // key has no frames left, the first entry, with all the categories, is chosen.
    const int at = cmbCategory->findData(chosen);
    cmbCategory->setCurrentIndex(at < 0 ? 0 : at);
}

// Runs when the user picks a category and at the end of a refresh. The current point stays current
// if the category holds it; otherwise the first tile is selected. With point 7 current, a category
// holding points 3 and 9 starts at 3.
void TfrmReviewWall::ShowCategory()
{
    const qint32 point = CurrentPoint();
    shown = content.TilesOf(cmbCategory->currentData().toString());
    tiles->SetTiles(shown);
    if (content.Tiles().isEmpty())
        lblCount->setText(QStringLiteral("No frames of this count yet"));
    else if (shown.size() == content.Tiles().size())
        lblCount->setText(FramesText(int(shown.size())));
    else
        lblCount->setText(FramesText(int(shown.size())) + QStringLiteral(" of ") +
                          QString::number(content.Tiles().size()));
    const int at = content.IndexOfPoint(shown, point);
    if (at >= 0 || !shown.isEmpty())
        SelectPoint(shown.at(std::max(at, 0)).point);
    // The large view has no frame to show in an empty category, so the grid comes back.
    if (shown.isEmpty())
        ShowGrid();
    ShowControlsState();
}

// A point that is not among the tiles shown leaves the selection as it is; this happens when a
// reclassified point has left the chosen category.
void TfrmReviewWall::SelectPoint(qint32 point)
{
    const int at = content.IndexOfPoint(shown, point);
    if (at < 0)
        return;
    const QModelIndex index = tiles->index(at);
    lstFrames->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    lstFrames->scrollTo(index);
    // Selecting a tile that is already current sends no currentChanged, yet its category may be
    // new, so the caption and buttons are updated here as well.
    ShowControlsState();
}

qint32 TfrmReviewWall::CurrentPoint() const
{
    const QModelIndex current = lstFrames->currentIndex();
    return current.isValid() ? current.data(Qt::UserRole).toInt() : 0;
}

// Brings the buttons, and in the large view the caption and picture, into line with the current
// point and the count. It changes neither the selection nor the page, so it can be called after
// either has changed, and more than once.
void TfrmReviewWall::ShowControlsState()
{
    const bool any = CurrentPoint() > 0;
    btnLarge->setEnabled(any);
    btnLarge->setText(LargeViewShown() ? QStringLiteral("&Grid") : QStringLiteral("&Large view"));
    btnReclassify->setEnabled(any && count);
    btnUndo->setEnabled(count && count->CanUndo());
    if (LargeViewShown()) {
        ShowFrameCaption();
        paintFrame->update();
    }
}

// ---------------------------------------------------------------------------------------------
// The large view

bool TfrmReviewWall::LargeViewShown() const
{
    return pages->currentIndex() == 1;
}

void TfrmReviewWall::ShowLarge()
{
    if (CurrentPoint() <= 0)
        return;
    pages->setCurrentIndex(1);
    // The list is now on the hidden page, so the keyboard moves to the paint box, whose keys pass
    // through the same event filter.
    paintFrame->setFocus();
    ShowControlsState();
}

void TfrmReviewWall::ShowGrid()
{
    pages->setCurrentIndex(0);
    lstFrames->setFocus();
    ShowControlsState();
}

void TfrmReviewWall::ShowFrameCaption()
{
    const int at = content.IndexOfPoint(shown, CurrentPoint());
    if (at < 0) {
        lblFrame->clear();
        return;
    }
    const TReviewTile &tile = shown.at(at);
    lblFrame->setText(QStringLiteral("Point %1: %2, at x %3, y %4 (frame %5 of %6)")
                          .arg(tile.point)
                          .arg(tile.Category())
                          .arg(tile.x)
                          .arg(tile.y)
                          .arg(at + 1)
                          .arg(shown.size()));
}

void TfrmReviewWall::PaintFrame(QPainter &painter)
{
    painter.fillRect(paintFrame->rect(), Qt::black);
    const int at = content.IndexOfPoint(shown, CurrentPoint());
    if (at < 0)
        return;
    const QString path = shown.at(at).image;
    // The picture is decoded only when the path differs from the last one painted, so resizing the
    // window or uncovering it reuses the image in memory.
    if (path != largeFramePath) {
        largeFramePath = path;
        largeFrame = QImage(path);
    }
    if (largeFrame.isNull()) {
        painter.setPen(Qt::white);
        painter.drawText(paintFrame->rect(), Qt::AlignCenter,
                         QStringLiteral("The frame %1 cannot be read.")
                             .arg(QDir::toNativeSeparators(path)));
        return;
    }
    // The whole frame, as large as the box allows, its shape kept; the cross-hairs at its
    // centre, where they were when it was taken.
    const QSizeF size = QSizeF(largeFrame.size()).scaled(QSizeF(paintFrame->size()),
                                                         Qt::KeepAspectRatio);
    // A 1600 x 1200 frame in an 800 x 500 box is drawn about 667 x 500, with some 67 of black on
    // either side. The cross-hairs get this rectangle and not the box, so they follow the picture.
    QRectF area(QPointF(0, 0), size);
    area.moveCenter(QRectF(paintFrame->rect()).center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, largeFrame);
    PaintCrossHairs(painter, area);
}

// Moves by tiles and stops at the ends instead of wrapping round. HandleKey passes the number of
// tiles for Home and End and leaves the rest to the clamp: of 10 tiles with index 3 current, End
// gives 13, held to 9, and Home gives -7, held to 0.
void TfrmReviewWall::Step(int by)
{
    const int at = content.IndexOfPoint(shown, CurrentPoint());
    if (at < 0 || shown.isEmpty())
        return;
    const int next = std::clamp(at + by, 0, int(shown.size()) - 1);
    SelectPoint(shown.at(next).point);
}

// ---------------------------------------------------------------------------------------------
// Reclassification

void TfrmReviewWall::btnReclassifyClick()
{
    const int at = content.IndexOfPoint(shown, CurrentPoint());
    if (!count || at < 0)
        return;
    // A copy and not a reference: events run while the dialog is open, and a refresh then, or the
    // one below, replaces the tiles in shown.
    const TReviewTile tile = shown.at(at);
    TdlgReclassifyPoint *dialog = sharedReclassifyDialog;
    if (!dialog) {
        // Made when first needed and used again afterwards; the wall is its parent and deletes it.
        if (!ownReclassifyDialog)
            ownReclassifyDialog = new TdlgReclassifyPoint(this);
        dialog = ownReclassifyDialog;
    }
    dialog->SetUp(QStringLiteral("Point %1: %2, at x %3, y %4.\nTo reclassify the point, type "
                                 "its new key.")
                      .arg(tile.point)
                      .arg(tile.Category())
                      .arg(tile.x)
                      .arg(tile.y));
    if (Dialogs().ExecModal(dialog) == mrOk && !dialog->NewKey().isNull())
        count->Reclassify(tile.point, dialog->NewKey());
    // Refreshing directly shows the new key at once instead of waiting for the scheduled call. If
    // the point has left the chosen category, SelectPoint finds no tile and the one ShowCategory
    // selected stays.
    Refresh();
    SelectPoint(tile.point);
}

void TfrmReviewWall::btnUndoClick()
{
    // The shortcut's action stays enabled when the button is not, so the check is made here again.
    if (count && count->CanUndo())
        count->Undo();
    Refresh();
}

// ---------------------------------------------------------------------------------------------
// Keys

bool TfrmReviewWall::NavigationKey(const QKeyEvent *event) const
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

// The wall's own keys in the grid and the large view; false for a key the wall does not use.
bool TfrmReviewWall::HandleKey(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        if (LargeViewShown())
            ShowGrid();
        else
            reject();
        // Escape in the grid closes the wall through reject and so through done, which gives the
        // keyboard back to the run.
        return true;
    }
    if (key == Qt::Key_Enter || key == Qt::Key_Return) {
        ShowLarge();
        return true;
    }
    if (!LargeViewShown())
        return false; // the grid moves its own current tile
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        Step(-1);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        Step(+1);
        return true;
    case Qt::Key_Home:
        Step(-int(shown.size()));
        return true;
    case Qt::Key_End:
        Step(int(shown.size()));
        return true;
    default:
        return false;
    }
}

bool TfrmReviewWall::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == lstFrames || watched == paintFrame) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // An arrow key in the grid is refused here, is also a navigation key, and so falls through
        // to the list, which moves its current tile.
        if (HandleKey(key))
            return true;
        // Typed text searches nothing here: it is the run's, or nobody's.
        if (!NavigationKey(key) && key->modifiers() == Qt::NoModifier) {
            // Called directly, so the list's own search by typing does not get the key. HandleKey
            // is asked a second time there and refuses again without effect, after which the key
            // goes to the run if there is one.
            keyPressEvent(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmReviewWall::keyPressEvent(QKeyEvent *event)
{
    if (HandleKey(event))
        return;
    if (runWindow && !NavigationKey(event))
        PassKeyOn(runWindow, event);
    else
        QDialog::keyPressEvent(event);
}

// Follows the rule of the key press, so the run gets the release of a key whose press was passed
// to it.
void TfrmReviewWall::keyReleaseEvent(QKeyEvent *event)
{
    if (runWindow && !NavigationKey(event))
        PassKeyOn(runWindow, event);
    else
        QDialog::keyReleaseEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Beside the run

// The grid laid out while the wall was hidden had another width: its tiles fill the rows of
// the width it is shown at.
void TfrmReviewWall::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Catches up on the changes ScheduleRefresh only noted while the wall was hidden.
    if (stale)
        Refresh();
    // Once the window's layout has given the grid its size.
    QTimer::singleShot(0, lstFrames, [this] {
        lstFrames->doItemsLayout();
        lstFrames->scrollTo(lstFrames->currentIndex());
    });
}

// Escape in the grid, the Close button and the window's own close button all end here by way of
// reject.
void TfrmReviewWall::done(int result)
{
    QDialog::done(result);
    // Closed beside the run, the wall gives the keyboard back to it.
    if (runWindow)
        runWindow->activateWindow();
}

const TBesideRule TfrmReviewWall::placeBesideRun{
    {TSide::Right, TSide::Left},
    /*roomierSideFirst*/ true,
    /*wholeOnScreen*/ false,
    /*keepAnchorTop*/ false,
    TCrowded::FirstSide,
    TNarrowing::TowardTheRoom};

void TfrmReviewWall::ShowBeside(const QRect &runFrame)
{
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    // The smallest width is passed along so that the place is not made narrower than the window
    // can become. With no screen known, the rectangle passed is empty.
    const QRect place = PlaceBeside(runFrame, size(), screen, placeBesideRun, minimumWidth());
    resize(place.size());
    move(place.topLeft());
    show();
    raise();
    // A dialog's showing may activate it whatever it was asked: the keyboard goes back to the
    // run at once.
    if (runWindow)
        runWindow->activateWindow();
}
