/*
 * Lets the user pick a count's file and opens the review wall on it as a modal dialog, with no run
 * beside it. The count's names, its frame manifest and the pair itself are checked in turn, and
 * each failure is reported before any wall is made. The result is false when the user cancels or a
 * check fails, and true once the wall has been shown, whether or not a point was changed.
 */
#include "ReviewWallCommand.h"

#include "CountPairReader.h"
#include "Dialogs.h"
#include "FrameManifest.h"
#include "KorvelLiteState.h"
#include "PairReclassification.h"
#include "ReviewWall.h"

#include <QDir>
#include <QFileInfo>

namespace {

// An extension of the options, kept with or without its dot, without it.
QString BareExtension(const QString &extension)
{
    // Both .txt and txt give txt, since the file filter adds the dot itself.
    return extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
}

} // namespace

bool ReviewCountFrames(QWidget *owner, const CKLState &klState)
{
    const QString name = Dialogs().GetOpenFileName(
        QStringLiteral("Review the frames of a count"), klState.FileDialogFolder(),
        QStringLiteral("Point-counting files (*.%1 *.%2)")
            .arg(BareExtension(klState.ext1), BareExtension(klState.ext2)));
    if (name.isEmpty())
        return false;
    QString itemised;
    QString cumulative;
    if (!PairFileNames(name, CountingRulesOf(klState), itemised, cumulative)) {
        ShowError(QStringLiteral("\"%1\" is not the itemised or the cumulative file of a count.")
                      .arg(QDir::toNativeSeparators(name)));
        return false;
    }
    TFrameManifest manifest;
    QString error;
    if (!TFrameManifest::Read(FramesFolderFor(itemised), manifest, error)) {
        ShowError(error);
        return false;
    }
    if (manifest.Entries().empty()) {
        ShowMessage(QStringLiteral("The count \"%1\" has no frames: none are listed in \"%2\".")
                        .arg(QFileInfo(itemised).completeBaseName(),
                             QDir::toNativeSeparators(manifest.ManifestPath())));
        return false;
    }
    // Declared before the wall, so it is destroyed after it: the wall uses the pair until it
    // closes.
    TPairUnderReview pair(klState, itemised, cumulative);
    if (!pair.Load(error)) {
        ShowError(error);
        return false;
    }
    TfrmReviewWall wall(owner);
    wall.SetUp(pair);
    Dialogs().ExecModal(&wall);
    return true;
}
