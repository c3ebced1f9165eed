/*
 * Shows a running count as a map in a tool window beside the run, and lets the user look again at
 * a visited point, reclassify it or export the map. The run's signals and a timer watching the
 * stage drive it: a logged point is worked into the content in place, and other changes lead to a
 * Refresh that reads the run again. The view paints from that content into a kept picture, and hit
 * tests use the same content and size, so the two must change together. While the window is hidden
 * it lets changes pass and catches up when shown.
 */
#include "CountMapWindow.h"

#include "CountStatistics.h"
#include "CountSummaryReport.h"
#include "CumulativeTable.h"
#include "Dialogs.h"
#include "KORgloblShared.h"
#include "KeysToRun.h"
#include "KorvelLiteState.h"
#include "NamedControl.h"
#include "PointCountRun.h"
#include "ReclassifyPointDialog.h"
#include "SteppingStage.h"
#include "TextFile.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSvgGenerator>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

// The drawing itself: painted from the window's content, naming the point under the mouse. The
// picture is kept: a point logged repaints the few pixels that change, not every point of a
// long count.
class TCountMapView : public QWidget
{
public:
    explicit TCountMapView(TfrmCountMap *map) : QWidget(map), map(map)
    {
        setObjectName(QStringLiteral("paintMap"));
        setMouseTracking(true);
        // Clicking the drawing takes no focus, so keys still arrive at the window's own key
        // handlers, which hand them to the run.
        setFocusPolicy(Qt::NoFocus);
        setMinimumSize(420, 260);
    }
    // Only marks the picture stale; the drawing happens in the next paintEvent, so several calls
    // before that cost one full paint.
    void Invalidate()
    {
        pictureValid = false;
        update();
    }
    // Paints the given regions into the kept picture and asks for just those pixels on screen.
    // Regions are in widget coordinates, which also suit the picture because it carries the device
    // pixel ratio. With a stale picture there is nothing to patch, and the full paint covers the
    // regions anyway.
    void Repaint(const QVector<QRect> &regions)
    {
        if (!pictureValid) {
            update();
            return;
        }
        QPainter painter(&picture);
        for (const QRect &region : regions) {
            PaintCountMap(painter, size(), map->Content(), region);
            update(region);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The picture is held in device pixels to stay sharp: a view of 600 by 360 at ratio 1.5
        // needs 900 by 540. A move to a screen with another ratio changes that size and so forces
        // a new picture.
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        if (!pictureValid || picture.size() != pixels) {
            picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(ratio);
            QPainter painter(&picture);
            PaintCountMap(painter, size(), map->Content());
            pictureValid = true;
        }
        QPainter(this).drawImage(QPoint(0, 0), picture);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        // The layout depends on the view's size, so a resize moves points as well as the edges,
        // and nothing of the old picture can be kept.
        pictureValid = false;
        QWidget::resizeEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QString text = map->TextAt(event->position().toPoint());
        map->lblPoint->setText(text);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPosition().toPoint(), text, this);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            map->VisitPointAt(event->position().toPoint());
    }

private:
    TfrmCountMap *map;
    QImage picture;
    bool pictureValid = false;
};

namespace {

// The size of the map in an export; the summary's lines go below it.
const QSize exportedMapSize(960, 560);
// Shared by the size calculation in WriteExport and the painting in PaintExport, which have to
// agree.
constexpr int exportLineHeight = 20;

} // namespace

TfrmCountMap::TfrmCountMap(QWidget *runWindow) : QWidget(runWindow, Qt::Tool)
{
    setObjectName(QStringLiteral("frmCountMap"));
    setWindowTitle(QStringLiteral("Count map"));
    // Appearing beside the run must not take the keyboard from it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    BuildControls();
    resize(720, 440);
}

void TfrmCountMap::BuildControls()
{
    view = new TCountMapView(this);
    lblPoint = NamedControl<QLabel>(this, "lblPoint");
    lblPoint->setText(QStringLiteral(" "));
    lblPoint->setToolTip(QStringLiteral("Double-click a visited point to see it again and to "
                                        "reclassify it"));
    btnUndo = NamedButtonWithoutFocus(this, "btnUndo", QStringLiteral("Undo reclassification"));
    // Stays disabled until Follow reads the run's state and its signal takes over.
    btnUndo->setEnabled(false);
    connect(btnUndo, &QPushButton::clicked, this, &TfrmCountMap::btnUndoClick);
    btnExport = NamedButtonWithoutFocus(this, "btnExport", QStringLiteral("Export map…"));
    btnExport->setToolTip(QStringLiteral("The map with the count's summary, as a PNG image or an "
                                         "SVG drawing"));
    connect(btnExport, &QPushButton::clicked, this, &TfrmCountMap::btnExportClick);
    btnClose = NamedButtonWithoutFocus(this, "btnClose", QStringLiteral("Close"));
    // Closing hides the window rather than destroying it, so the run stays followed and hideEvent
    // stops the stage timer.
    connect(btnClose, &QPushButton::clicked, this, &QWidget::hide);

    stageWatch = new QTimer(this);
    stageWatch->setInterval(200);
    connect(stageWatch, &QTimer::timeout, this, &TfrmCountMap::FollowStage);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnUndo);
    buttons->addWidget(btnExport);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(view, 1);
    layout->addWidget(lblPoint);
    layout->addLayout(buttons);
}

QWidget *TfrmCountMap::Drawing() const
{
    return view;
}

bool TfrmCountMap::Follow(TPointCountRun &countRun)
{
    // Drops the connections that end at this window; otherwise following the same run again would
    // call PointLogged twice for one point.
    if (run)
        disconnect(run, nullptr, this, nullptr);
    run = &countRun;
    const CKLState *state = run->klState;
    // The names are read here once per Follow and kept for later refreshes. Without a state the
    // map works with bare keys.
    names = state ? TCategoryNames::ForCount(state->lgFileName1, state->lgFileName3)
                  : TCategoryNames();
    connect(run, &TPointCountRun::pointLogged, this, &TfrmCountMap::PointLogged);
    connect(run, &TPointCountRun::pointUndone, this, &TfrmCountMap::ScheduleRefresh);
    connect(run, &TPointCountRun::pointChanged, this, &TfrmCountMap::ScheduleRefresh);
    connect(run, &TPointCountRun::countSorted, this, &TfrmCountMap::ScheduleRefresh);
    connect(run, &TPointCountRun::positioningChanged, this, &TfrmCountMap::ScheduleRefresh);
    connect(run, &TPointCountRun::reclassificationUndoableChanged, btnUndo,
            &QWidget::setEnabled);
    // The signal reports later changes only, so the button's starting state has to be asked for.
    btnUndo->setEnabled(run->CanUndoReclassification());
    Refresh();
    return true;
}

// A key changes the run several times; the map follows once it has finished. A hidden map
// reads the run again only when it is shown.
void TfrmCountMap::ScheduleRefresh()
{
    if (isVisible())
        refresh.Schedule();
}

// A point logged is the common change, and the one to keep cheap on a long count: the content
// follows it without reading the records again, unless the point is one the walk had reached
// before.
void TfrmCountMap::PointLogged(qint32 point, QChar key, qint32 x, qint32 y)
{
    // A pending refresh means the content is already behind the run, so adding one point to it
    // would build on old data; the refresh will bring this point in too.
    if (!isVisible() || refresh.Pending())
        return;
    // The pixels that change: where the current point and the stage were, and are now (beside
    // each other on the pattern, but for a turn of the slide).
    QVector<QRect> changed;
    // The layout is built anew at each call because it is computed from the content, which changes
    // between the two calls.
    const auto markCurrentAndStage = [&] {
        const TCountMapLayout layout(view->size(), content);
        if (content.current >= 0)
            changed << layout.SymbolRect(content.points[content.current].x,
                                         content.points[content.current].y);
        changed << layout.SymbolRect(content.stageX, content.stageY);
    };
    // Must come before Logged, which overwrites the old positions. If the count moves from point 6
    // to point 7, this call records where 6 was marked as current and the later one records 7;
    // without it the old mark would stay in the picture.
    markCurrentAndStage();
    // On false the content is unchanged, so the picture still matches it until the scheduled
    // refresh replaces both.
    if (!content.Logged(*run, names, point, key, x, y)) {
        ScheduleRefresh();
        return;
    }
    markCurrentAndStage();
    const TCountMapLayout layout(view->size(), content);
    changed << layout.SymbolRect(x, y);
    // One pass over the points for the neighbouring symbols, one for the legend's counts.
    QRect symbols;
    // A null rectangle united with another gives the other, so the loop needs no special first
    // step. Squares 13 pixels wide starting at x 100 and x 120 become one region from 100 to 132.
    for (const QRect &rect : changed)
        symbols = symbols.united(rect);
    // FollowStage compares the stage with these; left at the old position, they would make its
    // next tick read the whole run again.
    shownStageX = content.stageX;
    shownStageY = content.stageY;
    view->Repaint({symbols, layout.Legend()});
}

void TfrmCountMap::Refresh()
{
    // This read covers whatever a pending refresh was waiting for, so that one is dropped instead
    // of doing the work twice.
    refresh.Cancel();
    content = run ? TCountMapContent::Of(*run, names) : TCountMapContent();
    shownStageX = content.stageX;
    shownStageY = content.stageY;
    view->Invalidate();
}

// The stage moves under the map as well as by the run's keys (resume, a visit, a reconnect).
void TfrmCountMap::FollowStage()
{
    if (!run || !run->microscopeSlide || !run->microscopeSlide->steppingStage)
        return;
    const TSteppingStage &stage = *run->microscopeSlide->steppingStage;
    // A difference on either axis is enough: with (1200, 800) shown and the stage at (1200, 805),
    // the map is refreshed.
    if (stage.x != shownStageX || stage.y != shownStageY)
        Refresh();
}

void TfrmCountMap::showEvent(QShowEvent *event)
{
    // Picks up what PointLogged and ScheduleRefresh passed over while the window was hidden.
    Refresh();
    stageWatch->start();
    QWidget::showEvent(event);
}

void TfrmCountMap::hideEvent(QHideEvent *event)
{
    stageWatch->stop();
    QWidget::hideEvent(event);
}

// The values go by position, so a change to the order of TBesideRule's members has to be followed
// here.
const TBesideRule TfrmCountMap::placeBesideRun{
    {TSide::Left, TSide::Below, TSide::Right},
    /*roomierSideFirst*/ false,
    /*wholeOnScreen*/ true,
    /*keepAnchorTop*/ false,
    TCrowded::FirstSide,
    TNarrowing::Never};

void TfrmCountMap::ShowBeside(const QRect &runFrame)
{
    Refresh();
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    // Moved before it is shown, so the window does not appear in one place and jump to another.
    move(PlaceBeside(runFrame, frameGeometry().size(), screen, placeBesideRun).topLeft());
    show();
    raise();
}

QString TfrmCountMap::TextAt(QPoint pixel) const
{
    // Uses the size and content the view paints with, so the point found is the one drawn under
    // the mouse.
    const int i = TCountMapLayout(view->size(), content).PointAt(pixel);
    return i < 0 ? QString() : content.HoverText(content.points[i]);
}

// ---------------------------------------------------------------------------------------------
// A visit and a reclassification

void TfrmCountMap::VisitPointAt(QPoint pixel)
{
    if (!run)
        return;
    // A refresh may still be waiting; reading the run now makes sure the record index belongs to
    // the records as they stand.
    Refresh();
    const int i = TCountMapLayout(view->size(), content).PointAt(pixel);
    if (i < 0)
        return;
    // A copy, not a reference: Visit refreshes the content, which replaces the points while this
    // one is still in use.
    const TMapPoint point = content.points[i];
    if (point.state == TMapPointState::visited && point.recordIndex >= 0)
        Visit(point);
    else
        lblPoint->setText(content.HoverText(point) +
                          QStringLiteral(" (only a visited point can be seen again)"));
}

void TfrmCountMap::Visit(const TMapPoint &point)
{
    // When the run refuses the visit there is nothing to end, so EndVisit is skipped.
    if (!run->BeginVisit(point.recordIndex))
        return;
    Refresh();
    if (!reclassify)
        reclassify = new TdlgReclassifyPoint(this);
    reclassify->SetUp(content.HoverText(point) +
                      QStringLiteral(".\nThe stage is at this point; the count goes on from where "
                                     "it was once this box is closed. To reclassify the point, "
                                     "type its new key."));
    // Accepting the box without typing a key leaves the point as it was. The new key is applied
    // while the visit is still open.
    if (Dialogs().ExecModal(reclassify) == mrOk && !reclassify->NewKey().isNull())
        run->Reclassify(point.recordIndex, reclassify->NewKey());
    // Reached after cancelling too, so a visit that began is closed either way. The refresh
    // follows it in order to show the state after the visit.
    run->EndVisit();
    Refresh();
    // The keyboard goes back to the run.
    if (parentWidget())
        parentWidget()->activateWindow();
}

void TfrmCountMap::btnUndoClick()
{
    if (run)
        run->UndoReclassification();
    Refresh();
    // The click made this window active, so the keyboard is given back to the run.
    if (parentWidget())
        parentWidget()->activateWindow();
}

// ---------------------------------------------------------------------------------------------
// Export

QString TfrmCountMap::SummaryTitle() const
{
    // Only the last suffix is removed: an itemised file "slide.4.txt" gives "Count map of
    // slide.4".
    const QString stem =
        QFileInfo(run && run->klState ? run->klState->lgFileName1 : QString()).completeBaseName();
    return stem.isEmpty() ? QStringLiteral("Count map") : QStringLiteral("Count map of ") + stem;
}

QStringList TfrmCountMap::SummaryLines() const
{
    // The title is the first line in any case, and the only one when there is no run or state.
    QStringList lines{SummaryTitle()};
    if (!run || !run->klState)
        return lines;
    const TCountSummary summary =
        SummariseCount(run->CumulativeTable(), run->SkipChar(),
                       run->klState->strLstIsolatedChannels, CountStatistics::StoredPrecision(),
                       CountStatistics::StoredIntervalMethod());
    TCountReportSource source;
    // The source holds a pointer to the local summary, so it must not outlive this method.
    source.summary = &summary;
    source.slide = run->microscopeSlide;
    source.itemisedFile = run->klState->lgFileName1;
    source.cumulativeFile = run->klState->lgFileName2;
    source.made = QDateTime::currentDateTime();
    lines << CountReportHeading(source);
    for (const TCategoryEstimate &e : summary.counted) {
        const QString name = names.NameOf(e.key);
        // Key Q named quartz with 45 points, share 37.5 and interval 29.3 to 46.4 reads "Q quartz:
        // 45 points, 37.5 % (95 % interval 29.3 – 46.4 %)". A percent sign followed by a space is
        // not a placeholder and stays as text.
        lines << QStringLiteral("%1%2: %3 points, %4 % (95 % interval %5 – %6 %)")
                     .arg(e.key, name.isEmpty() ? QString() : QStringLiteral(" ") + name)
                     .arg(e.count)
                     .arg(e.share, 0, 'f', 1)
                     .arg(e.interval.low, 0, 'f', 1)
                     .arg(e.interval.high, 0, 'f', 1);
    }
    return lines;
}

namespace {

void PaintExport(QPainter &painter, const TCountMapContent &content, const QStringList &lines)
{
    const int height = exportedMapSize.height() + int(lines.size()) * exportLineHeight + 16;
    // Comes first, since a new QImage holds undefined pixels and the map and text are drawn over
    // this ground.
    painter.fillRect(QRect(0, 0, exportedMapSize.width(), height), Qt::white);
    PaintCountMap(painter, exportedMapSize, content);
    painter.setPen(Qt::black);
    // The text starts where the map ends: the first line at y 560, the second at 580, the third at
    // 600.
    int y = exportedMapSize.height();
    for (const QString &line : lines) {
        painter.drawText(QRect(TCountMapLayout::margin, y,
                               exportedMapSize.width() - 2 * TCountMapLayout::margin,
                               exportLineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += exportLineHeight;
    }
}

} // namespace

bool TfrmCountMap::WriteExport(const QString &name, QString &error) const
{
    const QStringList lines = SummaryLines();
    // The same sum as the height in PaintExport, so change both together. Five lines give 560 +
    // 100 + 16 = 676 pixels.
    const QSize size(exportedMapSize.width(),
                     exportedMapSize.height() + int(lines.size()) * exportLineHeight + 16);
    // The drawing is encoded in memory first, so a failed encoding returns before the chosen file
    // is touched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (QFileInfo(name).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(SummaryTitle());
        // Declared after the generator and so destroyed before it, which ends the painting and
        // completes the SVG in the buffer before the buffer is closed.
        QPainter painter(&svg);
        PaintExport(painter, content, lines);
    } else {
        QImage image(size, QImage::Format_RGB32);
        {
            // The inner block ends the painter before the image is saved.
            QPainter painter(&image);
            PaintExport(painter, content, lines);
        }
        if (!image.save(&buffer, "PNG")) {
            error = QStringLiteral("The image could not be encoded.");
            return false;
        }
    }
    buffer.close();
    return WriteBytesAtomically(name, bytes, &error);
}

void TfrmCountMap::btnExportClick()
{
    // WriteExport paints the content as it finds it, so it is brought up to date here.
    Refresh();
    const QFileInfo itemised(run && run->klState ? run->klState->lgFileName1 : QString());
    const QString folder = itemised.fileName().isEmpty() ? QString() : itemised.absolutePath();
    QString name = Dialogs().GetSaveFileName(QStringLiteral("Export map"), folder,
                                             QStringLiteral("PNG images (*.png);;SVG drawings "
                                                            "(*.svg)"));
    // Done before the checks below, so the run gets the keyboard back after a cancelled dialog as
    // well.
    if (parentWidget())
        parentWidget()->activateWindow();
    if (name.isEmpty())
        return;
    // "map" becomes "map.png" and "map.SVG" is accepted, while "map.jpg" is refused, as is
    // "map.v2", whose last part counts as a suffix.
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix.isEmpty())
        name += QStringLiteral(".png");
    else if (suffix != QLatin1String("png") && suffix != QLatin1String("svg")) {
        ShowError(QStringLiteral("Cannot save file \"") + name +
                  QStringLiteral("\". The map is exported as a PNG image (.png) or an SVG "
                                 "drawing (.svg)."));
        return;
    }
    // Asked about the final name: a user who typed "map" may not know that "map.png" exists.
    if (QFileInfo::exists(name) &&
        !Confirm(QStringLiteral("File ") + name + QStringLiteral(" already exists. Overwrite?")))
        return;
    QString error;
    if (!WriteExport(name, error))
        ShowError(QStringLiteral("Cannot save file \"") + name + QStringLiteral("\". ") + error);
}

// ---------------------------------------------------------------------------------------------
// Keys

void TfrmCountMap::keyPressEvent(QKeyEvent *event)
{
    // Lets the user go on counting with the keyboard while this window is the active one.
    if (parentWidget())
        PassKeyOn(parentWidget(), event);
    else
        QWidget::keyPressEvent(event);
}

void TfrmCountMap::keyReleaseEvent(QKeyEvent *event)
{
    // Releases are passed on like presses, so the run sees both halves of a keystroke.
    if (parentWidget())
        PassKeyOn(parentWidget(), event);
    else
        QWidget::keyReleaseEvent(event);
}
