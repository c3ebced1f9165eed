#pragma once
// What the Logging menu needs to know of the current logging files: whether they hold no
// points yet (Log (New)) and what keeps a pair with points from being resumed (Resume). A pair
// is read from the disk once for both answers, so that a start-up with a large count
// remembered reads its files once before the main window shows.

#include "KorvelLiteLib.h"

#include <QStringList>
#include <optional>

class CKLState;

class TLoggingFilesCheck
{
public:
    explicit TLoggingFilesCheck(CKLState &klState);

    // Whether both files of the pair hold their header lines and nothing more. A file that
    // cannot be read is reported and counts as not empty.
    bool PointCountingFilesEmpty();
    // Whether the point-logger file holds no point yet (one short line at most); a file that
    // no longer exists is forgotten.
    bool PointLoggerFilesEmpty();
    // The errors that keep a pair with records from being resumed. With offerRebuild, a pair
    // whose cumulative file disagrees is first offered the rebuild that Re-open and Resume
    // offer (after a crash between the two rewrites the registry still names such a pair),
    // and read again once rebuilt.
    QStringList CheckPairForMenu(bool offerRebuild);

private:
    // The pair as read, the first time it is asked for.
    const TPointCountFilesRead &Pair();
    qint32 CheckPair(QStringList &errors);

    CKLState &klState;
    std::optional<TPointCountFilesRead> pair;
};
