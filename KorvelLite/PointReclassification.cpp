/*
 * Rewrites one itemised record of a counted point under a new key. ReclassifyRecord turns the new
 * key into a logged key by the count's own rules, compares that with the key the record has, and
 * only then takes the record apart: the comment is split off, the first two fields are replaced,
 * and the comment goes back on with a dated note. It works on texts alone, so storing the result
 * is the caller's task.
 */
#include "PointReclassification.h"

#include "ItemisedLog.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"

namespace {

// The record with another key code and key, its position and the rest kept.
QString RecordWithKey(const QString &recordWithoutComment, QChar delimiter, qint32 code,
                      QChar key)
{
    const int first = int(recordWithoutComment.indexOf(delimiter));
    const int second = first < 0 ? -1 : int(recordWithoutComment.indexOf(delimiter, first + 1));
    // Fewer than two delimiters means no key field; ReclassifyRecord takes the empty text as a
    // refusal.
    if (second < 0)
        return QString();
    // The tail keeps its leading delimiter: with a comma, "81,Q,10,20" given F becomes
    // "70,F,10,20".
    return QString::number(code) + delimiter + key + recordWithoutComment.mid(second);
}

} // namespace

TToday SystemToday()
{
    return [] { return QDate::currentDate(); };
}

QString ReclassificationDayText(const QDate &day)
{
    return day.toString(CurrentFormatSettings().shortDateFormat);
}

QString ReclassificationNote(QChar from, QChar to, const QDate &day)
{
    return QStringLiteral("reclassified from %1 to %2 on %3")
        .arg(QString(from), QString(to), ReclassificationDayText(day));
}

TReclassifiedRecord ReclassifyRecord(const QString &record, QChar newKey,
                                     const TPointCountKeyRules &rules, QChar skipChar,
                                     const QDate &day)
{
    // The outcome starts as refused, so the early returns below only set the error text.
    TReclassifiedRecord result;
    const QChar d = rules.delimiter;
    result.from = RetrieveKeyFromRecord(record, d);
    qint32 code = newKey.unicode();
    result.to = rules.KeyToLoggedChar(code);
    if (!rules.Accepts(code, result.to) || result.to == skipChar) {
        result.error = QStringLiteral("\"%1\" is not a key a counted point can have.").arg(newKey);
        return result;
    }
    if (result.to == result.from) {
        // The record text stays empty here; the caller keeps the one it has.
        result.outcome = TReclassifiedRecord::TOutcome::unchanged;
        return result;
    }
    QString comment;
    QString withoutComment;
    SplitCommentFromRecord(record, d, comment, withoutComment);
    const QString changed = RecordWithKey(withoutComment, d, code, result.to);
    if (changed.isEmpty()) {
        result.error = QStringLiteral("Cannot reclassify the record <<") + record +
                       QStringLiteral(">>: it has no key field.");
        return result;
    }
    const QString note = ReclassificationNote(result.from, result.to, day);
    // An earlier note survives a second change, the two separated by "; ".
    const QString annotation =
        TrimmedText(comment).isEmpty() ? note : comment + QStringLiteral("; ") + note;
    result.record = changed + d + QuotedComment(annotation);
    result.outcome = TReclassifiedRecord::TOutcome::changed;
    return result;
}
