/*
 * Holds 32-bit integers in one vector, with two flags that steer how values go in and how they are
 * found. Adding and inserting first ask Find whether a unique list already has the value, then
 * either keep the ascending order through InsertSorted or store the value where it was asked for.
 * Find trusts the sorted flag and switches to a binary search, so whatever changes an item must
 * restore the order before the next search. The sums go through Delphi::Add, which raises an error
 * rather than wrapping.
 */
#include "DIntegerList.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "KorvelError.h"
#include "TextFile.h"

#include <algorithm>
#include <cmath>
#include <exception>

// The assertion texts below name the line numbers their reports have always carried.
namespace {
constexpr int lineBadGetIndex = 137;
constexpr int lineBadSetIndex = 156;
constexpr int lineFastFindUnsorted = 192;
constexpr int lineFastFindLoop = 217;
constexpr int lineBadRemoveIndex = 329;

QString BadIndexText(int idx, int count)
{
    return QStringLiteral("Bad idx (idx = %1, Count = %2)").arg(idx).arg(count);
}
} // namespace

TIntegerList::TIntegerList(bool s, bool u) : sorted(s), unique(u) {}

void TIntegerList::AddInteger(qint32 iInteger)
{
    if (unique && Find(iInteger) >= 0)
        return;
    if (sorted)
        InsertSorted(iInteger);
    else
        items.push_back(iInteger);
}

void TIntegerList::InsertInteger(int idx, qint32 iInteger)
{
    // As with AddInteger, a value already on a unique list is ignored before anything else.
    if (unique && Find(iInteger) >= 0)
        return;
    // The index is checked on a sorted list too, although the insertion there does not use it.
    if (idx < 0 || idx > Count())
        throw EKorvelError(QStringLiteral("List index out of bounds (%1)").arg(idx));
    // On a sorted list the place asked for gives way to the value's place in the order.
    if (sorted)
        InsertSorted(iInteger);
    else
        items.insert(items.begin() + idx, iInteger);
}

// Inserting after any equal items leaves the list exactly as appending and re-sorting would,
// without sorting the whole list again.
void TIntegerList::InsertSorted(qint32 value)
{
    // Adding 3 to (1,3,3,7) puts it at index 3, just before the 7.
    items.insert(std::upper_bound(items.begin(), items.end(), value), value);
}

qint32 TIntegerList::GetInteger(int idx) const
{
    KORVEL_ASSERT_AT_LINE(idx >= 0 && idx < Count(), BadIndexText(idx, Count()), lineBadGetIndex);
    return items[size_t(idx)];
}

void TIntegerList::SetInteger(int idx, qint32 newVal)
{
    // Unlike GetInteger's, this check has always reported the bare text, without the index.
    KORVEL_ASSERT_AT_LINE(idx >= 0 && idx < Count(), "Bad idx", lineBadSetIndex);
    // The index check stands outside this try, so a bad index is not turned into a message here.
    try {
        items[size_t(idx)] = newVal;
        if (unique) {
            // A plain scan rather than Find: the value just written may have broken the order a
            // binary search needs, and Find could return idx itself. On a unique (4,7,9), setting
            // index 0 to 9 gives (9,7,9); the match at index 2 removes index 0 and leaves (7,9).
            for (int i = 0; i < Count(); ++i) {
                if (i != idx && items[size_t(i)] == newVal) {
                    Remove(idx);
                    break;
                }
            }
        }
        if (sorted)
            SortList();
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("TIntegerList.SetInteger() failed idx = %1 %2")
                        .arg(idx)
                        .arg(QString::fromStdString(error.what())));
    }
}

void TIntegerList::Remove(int idx)
{
    KORVEL_ASSERT_AT_LINE(idx >= 0 && idx < Count(), "TIntegerList.Remove() - bad idx",
                          lineBadRemoveIndex);
    items.erase(items.begin() + idx);
}

void TIntegerList::FreeItems()
{
    // Empties the list but keeps the vector's capacity, and both flags stay as they were.
    while (!items.empty())
        items.pop_back();
}

int TIntegerList::Find(qint32 iInteger) const
{
    if (sorted)
        return FastFind(iInteger);
    const auto found = std::find(items.begin(), items.end(), iInteger);
    return found == items.end() ? -1 : int(found - items.begin());
}

// Binary search that narrows lo..hi until a hit or until at most one candidate is left. Looking
// for 9 in (2,5,9): mid is 1, 5 is too small, lo becomes 2 and meets hi, and the check after the
// loop finds the 9.
int TIntegerList::FastFind(qint32 value) const
{
    KORVEL_ASSERT_AT_LINE(sorted, "TIntegerList.FastFind() called when sorted <> true",
                          lineFastFindUnsorted);
    if (Count() <= 0)
        return -1;
    int lo = 0;
    int hi = Count() - 1;
    int found = -1;
    int passes = 0;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const qint32 item = items[size_t(mid)];
        if (item == value) {
            found = mid;
            break;
        }
        if (value < item)
            hi = mid - 1;
        else
            lo = mid + 1;
        // Each pass at least halves the range, so an intact search ends long before this limit.
        ++passes;
        KORVEL_ASSERT_AT_LINE(passes <= 2 * Count(),
                              "TIntegerList.FastFind() failed - gone into loop", lineFastFindLoop);
    }
    // The loop stops before testing a last single candidate, so it is tested here. Comparing lo
    // with hi first matters: looking for 1 in (2,5) ends with hi at -1, and nothing may be read
    // then.
    if (lo == hi && items[size_t(lo)] == value)
        return lo;
    return found;
}

void TIntegerList::SortList()
{
    std::sort(items.begin(), items.end());
    // The flag stays set from here on: later additions go in by order, and Find uses the binary
    // search.
    sorted = true;
}

qint32 TIntegerList::MinValue() const
{
    if (items.empty())
        return 0;
    if (sorted)
        return items.front();
    return *std::min_element(items.begin(), items.end());
}

qint32 TIntegerList::MaxValue() const
{
    if (items.empty())
        return 0;
    if (sorted)
        return items.back();
    return *std::max_element(items.begin(), items.end());
}

qint32 TIntegerList::Total() const
{
    qint32 sum = 0;
    // Each partial sum must fit, not just the final one: 2147483647, 1, -1 raises at the second
    // item.
    for (qint32 item : items)
        sum = Delphi::Add(sum, item);
    return sum;
}

double TIntegerList::Mean() const
{
    if (items.empty())
        return 0.0;
    return double(Total()) / Count();
}

double TIntegerList::Variance() const
{
    if (items.empty())
        return 0.0;
    const double mean = Mean();
    double sumOfSquares = 0.0;
    // The differences are taken in double, so they cannot overflow 32 bits. For (2,4,6) the mean
    // is 4 and the result is 8 / 3.
    for (qint32 item : items)
        sumOfSquares += (item - mean) * (item - mean);
    return sumOfSquares / Count();
}

double TIntegerList::StandardDeviation() const
{
    return std::sqrt(Variance());
}

qint32 TIntegerList::Increment(int idx)
{
    // The sum is worked out before SetInteger is entered, so an overflow at 2147483647 leaves the
    // list unchanged.
    SetInteger(idx, Delphi::Add(GetInteger(idx), 1));
    return GetInteger(idx);
}

bool TIntegerList::SameAs(const TIntegerList &intList) const
{
    // Compares the items in their order, not the flags: (1,2) and (2,1) differ.
    return items == intList.items;
}

void TIntegerList::Accumulate(TIntegerList &cumIntList) const
{
    // cumIntList must be a different list, because it is emptied before this one's items are read.
    cumIntList.FreeItems();
    qint32 sum = 0;
    for (qint32 item : items) {
        sum = Delphi::Add(sum, item);
        // The target's flags apply: items 1, -1, 1 give the sums 1, 0, 1, and a unique target
        // drops the second 1.
        cumIntList.AddInteger(sum);
    }
}

QString TIntegerList::AsStringSet() const
{
    QString text = QStringLiteral("(");
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(items[i]);
    }
    return text + QLatin1Char(')');
}

void TIntegerList::Dump(TTextFileWriter &f) const
{
    for (size_t i = 0; i < items.size(); ++i)
        f.WriteLine(QStringLiteral("[%1]=%2").arg(i).arg(items[i]));
}
