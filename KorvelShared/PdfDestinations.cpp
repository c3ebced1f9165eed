/*
 * Turns the bytes of a PDF into a table from destination name to page number. TPdfObjects scans
 * for object definitions, with TPdfTokenizer building a TPdfValue tree for each, and then unpacks
 * the object streams. TPageNumbers walks the page tree from the catalog and numbers its leaves,
 * and TDestinationReader looks up the page reference of each destination there. The later stages
 * keep references to the earlier ones, so they must be built in that order and must not outlive
 * them. Malformed input is skipped or read as an empty value.
 */
#include "PdfDestinations.h"

#include <QFile>
#include <QSet>
#include <map>
#include <memory>
#include <vector>
#include <zlib.h>

namespace {

// Limits that keep a damaged or hostile file from costing more than a real manual does.
constexpr int maxNesting = 64;
// 32 MiB, applied to each object stream by itself, not to their sum.
constexpr qsizetype maxInflatedStream = 32 * 1024 * 1024;
// Checked by PdfPageOfNamedDestination before it reads the file; bytes passed straight to
// PdfNamedDestinationPages are not measured against it.
constexpr qsizetype maxManualSize = 256 * 1024 * 1024;

struct TObjectId
{
    int number = 0;
    int generation = 0;
    bool operator<(const TObjectId &other) const
    {
        // Ordered by number, then generation, so that the id can be a std::map key: 12 0 comes
        // before 12 1, and both before 13 0.
        return number != other.number ? number < other.number : generation < other.generation;
    }
};

// One PDF value; only the kinds the destination table and the page tree use are told apart.
struct TPdfValue
{
    // None is what the tokenizer returns at the end of the data, at a stray delimiter and beyond
    // the nesting limit.
    enum class TKind { None, Number, Reference, Name, String, Array, Dictionary, Keyword };
    // Tells which of the fields below to read; a Reference, for example, also has its first figure
    // left in number.
    TKind kind = TKind::None;
    double number = 0;
    TObjectId reference;
    QByteArray text; // a name without its "/", a string's bytes, a keyword
    std::vector<TPdfValue> items;
    std::map<QByteArray, TPdfValue> entries;

    // Null when the key is absent, which includes a value that is no dictionary, since its entries
    // are empty. The pointer leads into this value and lasts no longer than it does.
    const TPdfValue *Entry(const char *key) const
    {
        const auto found = entries.find(QByteArray(key));
        return found == entries.end() ? nullptr : &found->second;
    }
    bool IsName(const char *name) const { return kind == TKind::Name && text == name; }
};

bool IsWhite(char c)
{
    // PDF counts the zero byte as white space.
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c)
{
    return IsWhite(c) || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' ||
           c == '{' || c == '}' || c == '/' || c == '%';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// -1 for a character that is no hexadecimal digit; callers test the sign.
int HexDigit(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads values from a run of PDF text, from a position on.
class TPdfTokenizer
{
public:
    // The bytes are held by reference, so the array must outlive the tokenizer.
    TPdfTokenizer(const QByteArray &data, qsizetype position) : data(data), pos(position) {}

    qsizetype Position() const { return pos; }

    void SkipWhite()
    {
        // White space and comments can alternate, hence one loop for both. A comment is skipped up
        // to its line end, which the next round takes as white space.
        while (pos < data.size()) {
            if (IsWhite(data[pos])) {
                ++pos;
            } else if (data[pos] == '%') {
                while (pos < data.size() && data[pos] != '\n' && data[pos] != '\r')
                    ++pos;
            } else {
                break;
            }
        }
    }

    // A bare word (a keyword such as "stream" or "endobj"), or the empty text.
    QByteArray PeekKeyword()
    {
        // Moves past white space but not past the word, so that a following Skip of the word's
        // length lands right behind it.
        SkipWhite();
        qsizetype end = pos;
        while (end < data.size() && !IsDelimiter(data[end]))
            ++end;
        return data.mid(pos, end - pos);
    }
    void Skip(qsizetype count) { pos += count; }

    // Reads one value and leaves pos behind it. depth grows by one for each enclosing array or
    // dictionary; beyond maxNesting the result is None and nothing but white space is consumed, so
    // the container loops must move on by themselves.
    TPdfValue Value(int depth = 0)
    {
        TPdfValue value;
        SkipWhite();
        if (pos >= data.size() || depth > maxNesting)
            return value;
        const char c = data[pos];
        if (c == '/')
            return NameValue();
        if (c == '(')
            return LiteralString();
        // Must be tested before the single '<', which would otherwise read a dictionary as a
        // hexadecimal string.
        if (c == '<' && pos + 1 < data.size() && data[pos + 1] == '<')
            return Dictionary(depth);
        if (c == '<')
            return HexString();
        if (c == '[')
            return Array(depth);
        if (IsDigit(c) || c == '-' || c == '+' || c == '.')
            return NumberOrReference();
        if (IsDelimiter(c)) {
            ++pos; // a stray ')', '>', ']', '{' or '}': nothing of ours
            return value;
        }
        // Whatever is left is a bare word such as true, null or endobj. It has at least one
        // character, because c is no delimiter.
        value.kind = TPdfValue::TKind::Keyword;
        value.text = PeekKeyword();
        pos += value.text.size();
        return value;
    }

private:
    TPdfValue NameValue()
    {
        TPdfValue value;
        value.kind = TPdfValue::TKind::Name;
        ++pos;
        while (pos < data.size() && !IsDelimiter(data[pos])) {
            // "#41" stands for the byte 0x41, so "/A#42" is the name AB. A '#' without two
            // hexadecimal digits behind it is kept as it is.
            if (data[pos] == '#' && pos + 2 < data.size() && HexDigit(data[pos + 1]) >= 0 &&
                HexDigit(data[pos + 2]) >= 0) {
                value.text += char(HexDigit(data[pos + 1]) * 16 + HexDigit(data[pos + 2]));
                pos += 3;
            } else {
                value.text += data[pos++];
            }
        }
        return value;
    }

    TPdfValue LiteralString()
    {
        TPdfValue value;
        value.kind = TPdfValue::TKind::String;
        ++pos;
        // Balanced parentheses belong to the string: "(a(b)c)" gives a(b)c, and the one that
        // brings the count to zero ends it without being stored.
        int open = 1;
        while (pos < data.size()) {
            const char c = data[pos++];
            // Escaped characters bypass the count, so "\)" does not close the string. A backslash
            // as the very last byte has nothing to escape and is stored.
            if (c == '\\' && pos < data.size()) {
                AppendEscape(value.text);
            } else if (c == '(') {
                ++open;
                value.text += c;
            } else if (c == ')') {
                if (--open == 0)
                    break;
                value.text += c;
            } else {
                value.text += c;
            }
        }
        return value;
    }

    void AppendEscape(QByteArray &text)
    {
        // The caller has made sure that a character follows the backslash.
        const char c = data[pos++];
        switch (c) {
        case 'n': text += '\n'; return;
        case 'r': text += '\r'; return;
        case 't': text += '\t'; return;
        case 'b': text += '\b'; return;
        case 'f': text += '\f'; return;
        case '\r':
            // A carriage return with a line feed is one line end; both go, or the line feed would
            // end up in the text.
            if (pos < data.size() && data[pos] == '\n')
                ++pos;
            return; // a line continued
        case '\n': return;
        default: break;
        }
        if (c >= '0' && c <= '7') {
            // One to three octal digits: "\101" runs 1, 8, 65 and gives 'A'. Three digits can
            // exceed a byte, so "\777" (511) is cut to 255.
            int code = c - '0';
            for (int i = 0; i < 2 && pos < data.size() && data[pos] >= '0' && data[pos] <= '7'; ++i)
                code = code * 8 + (data[pos++] - '0');
            text += char(code & 0xff);
            return;
        }
        // Stands for itself with the backslash dropped, as in "\(" and "\\".
        text += c;
    }

    TPdfValue HexString()
    {
        TPdfValue value;
        value.kind = TPdfValue::TKind::String;
        ++pos;
        // The first digit of a pair while it waits for the second, or -1.
        int high = -1;
        while (pos < data.size() && data[pos] != '>') {
            const int digit = HexDigit(data[pos++]);
            if (digit < 0)
                continue;
            if (high < 0) {
                high = digit;
            } else {
                value.text += char(high * 16 + digit);
                high = -1;
            }
        }
        // A last digit without a partner is taken as followed by 0: "<414>" gives the bytes 0x41
        // and 0x40.
        if (high >= 0)
            value.text += char(high * 16);
        // Passes the '>'. When the string is unterminated, pos ends up one beyond the data, so
        // tests for the end must use < or >= and not equality.
        ++pos;
        return value;
    }

    TPdfValue Dictionary(int depth)
    {
        TPdfValue value;
        value.kind = TPdfValue::TKind::Dictionary;
        pos += 2;
        for (;;) {
            SkipWhite();
            if (pos >= data.size())
                break;
            if (data[pos] == '>') {
                // A single '>' closes the dictionary too. In "<</K>>" the missing value of K uses
                // up the first '>' as a None value, and the second arrives here alone.
                pos += pos + 1 < data.size() && data[pos + 1] == '>' ? 2 : 1;
                break;
            }
            // Value may return without moving, as it does beyond the nesting limit. Stepping one
            // byte then is what keeps this loop from running forever.
            const qsizetype before = pos;
            TPdfValue key = Value(depth + 1);
            if (key.kind != TPdfValue::TKind::Name) {
                if (pos == before)
                    ++pos;
                // What cannot be a key is dropped, and the next value is tried as a key instead.
                continue;
            }
            // When a key occurs twice, the later value replaces the earlier.
            value.entries[key.text] = Value(depth + 1);
        }
        return value;
    }

    TPdfValue Array(int depth)
    {
        TPdfValue value;
        value.kind = TPdfValue::TKind::Array;
        ++pos;
        for (;;) {
            SkipWhite();
            if (pos >= data.size())
                break;
            if (data[pos] == ']') {
                ++pos;
                break;
            }
            const qsizetype before = pos;
            // An element that cannot be read still takes its place in the list, as None.
            value.items.push_back(Value(depth + 1));
            if (pos == before)
                ++pos;
        }
        return value;
    }

    // A whole number followed by another and "R" is a reference to an object.
    TPdfValue NumberOrReference()
    {
        TPdfValue value;
        value.kind = TPdfValue::TKind::Number;
        const QByteArray first = NumberText();
        value.number = first.toDouble();
        // Where reading goes on if no reference follows. In "[0 0 612 792]" the first 0 is
        // followed by a whole number but no R, so the second 0 must be read again as an element of
        // its own.
        const qsizetype after = pos;
        if (IsWholeNumber(first)) {
            SkipWhite();
            const QByteArray second = NumberText();
            SkipWhite();
            // The R has to stand alone: "12 0 R" is a reference, "12 0 Rx" is the number 12 and
            // more.
            if (IsWholeNumber(second) && pos < data.size() && data[pos] == 'R' &&
                (pos + 1 == data.size() || IsDelimiter(data[pos + 1]))) {
                ++pos;
                value.kind = TPdfValue::TKind::Reference;
                value.reference = {first.toInt(), second.toInt()};
                return value;
            }
        }
        pos = after;
        return value;
    }

    QByteArray NumberText()
    {
        const qsizetype start = pos;
        while (pos < data.size() && (IsDigit(data[pos]) || data[pos] == '-' ||
                                     data[pos] == '+' || data[pos] == '.'))
            ++pos;
        return data.mid(start, pos - start);
    }

    static bool IsWholeNumber(const QByteArray &text)
    {
        // Nine digits at most, so that toInt fits: 999999999 is below 2147483647. A sign or a
        // decimal point also rules a reference out.
        if (text.isEmpty() || text.size() > 9)
            return false;
        for (const char c : text) {
            if (!IsDigit(c))
                return false;
        }
        return true;
    }

    const QByteArray &data;
    qsizetype pos;
};

// A stream's data decoded with the Flate filter; empty when it does not inflate.
QByteArray Inflate(const QByteArray &compressed)
{
    // The zeroed structure leaves the allocator fields null, which makes zlib use its own.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return QByteArray();
    QByteArray result;
    char buffer[16384];
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    int status = Z_OK;
    // The size is tested between chunks, so the result can pass the limit by up to one buffer
    // before the loop ends; the last line then turns it into an empty one.
    while (status == Z_OK && result.size() <= maxInflatedStream) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        result.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            break; // the data ends before the compressed stream does
    }
    inflateEnd(&stream);
    // Z_OK at this point means that the input ran out or the limit was passed. What a cut-off
    // stream gave up to there is kept, so its leading objects can still be read.
    if (status != Z_STREAM_END && status != Z_OK)
        return QByteArray();
    return result.size() > maxInflatedStream ? QByteArray() : result;
}

// Every object of the file, found by scanning it; a later definition of an object replaces an
// earlier one, as an incremental update of the file does.
class TPdfObjects
{
public:
    // Object streams are collected during the scan and unpacked after it, in file order. An object
    // found in one therefore replaces a top-level object with the same id.
    explicit TPdfObjects(const QByteArray &pdf)
    {
        ScanTopLevel(pdf);
        for (const auto &stream : objectStreams)
            ReadObjectStream(stream);
    }

    const TPdfValue *Find(const TObjectId &id) const
    {
        const auto found = objects.find(id);
        return found == objects.end() ? nullptr : &found->second;
    }
    // The value itself, or the object a reference leads to (references to references
    // followed a few times).
    const TPdfValue *Resolve(const TPdfValue *value) const
    {
        // Null stays null. The hop limit also ends a circle, such as object 5 holding "5 0 R"; the
        // result is then null.
        for (int hops = 0; value && value->kind == TPdfValue::TKind::Reference; ++hops) {
            if (hops > 8)
                return nullptr;
            value = Find(value->reference);
        }
        return value;
    }
    const TPdfValue *Catalog() const { return catalog ? Find(*catalog) : nullptr; }

private:
    // Holds copies, so it does not depend on the bytes of the file.
    struct TObjectStream
    {
        TPdfValue dictionary;
        QByteArray data;
    };

    void ScanTopLevel(const QByteArray &pdf)
    {
        qsizetype pos = 0;
        for (;;) {
            const qsizetype keyword = pdf.indexOf(" obj", pos);
            const qsizetype keyword2 = pdf.indexOf("\nobj", pos);
            // The nearer of the two matches, or the one that exists. "endobj" matches neither,
            // having a letter before "obj".
            qsizetype at = keyword < 0 ? keyword2 : keyword2 < 0 ? keyword : qMin(keyword, keyword2);
            if (at < 0)
                return;
            // Both patterns are four bytes long: in "12 0 obj" at is 4 and the value is read from
            // 8 on.
            pos = at + 4;
            TObjectId id;
            // Needs an id in front and a delimiter behind, which passes over text such as "
            // object".
            if (!ObjectIdBefore(pdf, at, id) ||
                (pos < pdf.size() && !IsDelimiter(pdf[pos])))
                continue;
            TPdfTokenizer tokenizer(pdf, pos);
            TPdfValue value = tokenizer.Value();
            if (tokenizer.PeekKeyword() == "stream") {
                tokenizer.Skip(6);
                qsizetype start = tokenizer.Position();
                // The line end after "stream" is not part of the data; left in, it would spoil the
                // start of the compressed bytes.
                if (start < pdf.size() && pdf[start] == '\r')
                    ++start;
                if (start < pdf.size() && pdf[start] == '\n')
                    ++start;
                const qsizetype end = StreamEnd(pdf, value, start);
                // The bytes of other streams, such as page contents, are not copied, as nothing
                // here reads them.
                if (value.kind == TPdfValue::TKind::Dictionary && value.Entry("Type") &&
                    value.Entry("Type")->IsName("ObjStm"))
                    objectStreams.push_back({value, pdf.mid(start, end - start)});
                // Goes on behind the stream, so that bytes within it that happen to read " obj"
                // are not taken for an object.
                pos = qMax(pos, end);
            } else {
                pos = qMax(pos, tokenizer.Position());
            }
            Keep(id, std::move(value));
        }
    }

    // "12 0" just before " obj" at position at.
    static bool ObjectIdBefore(const QByteArray &pdf, qsizetype at, TObjectId &id)
    {
        // Works backwards from at: generation, white space, number.
        qsizetype i = at;
        // Moves its own i, a reference to the caller's, to the first digit. It stops after nine
        // digits so that toInt fits.
        const auto digitsBefore = [&pdf](qsizetype &i, int &number) {
            qsizetype end = i;
            while (i > 0 && IsDigit(pdf[i - 1]) && end - i < 9)
                --i;
            if (i == end)
                return false;
            number = pdf.mid(i, end - i).toInt();
            return true;
        };
        if (!digitsBefore(i, id.generation))
            return false;
        if (i == 0 || !IsWhite(pdf[i - 1]))
            return false;
        while (i > 0 && IsWhite(pdf[i - 1]))
            --i;
        if (!digitsBefore(i, id.number))
            return false;
        // Refuses "x12 0", and also a number of ten digits, whose first digit is left standing
        // here.
        return i == 0 || IsDelimiter(pdf[i - 1]);
    }

    // Where a stream's data ends: its direct /Length when that fits the file, otherwise the
    // next "endstream".
    static qsizetype StreamEnd(const QByteArray &pdf, const TPdfValue &dictionary, qsizetype start)
    {
        const TPdfValue *length = dictionary.Entry("Length");
        if (length && length->kind == TPdfValue::TKind::Number && length->number >= 0 &&
            length->number <= double(pdf.size() - start))
            return start + qsizetype(length->number);
        // Also reached when /Length is a reference. The piece may then include the line end before
        // "endstream"; Inflate stops at the end of the compressed data and leaves it unread.
        const qsizetype end = pdf.indexOf("endstream", start);
        return end < 0 ? pdf.size() : end;
    }

    void Keep(const TObjectId &id, TPdfValue value)
    {
        // The id is remembered rather than the value, and the last catalog met counts.
        if (value.kind == TPdfValue::TKind::Dictionary && value.Entry("Type") &&
            value.Entry("Type")->IsName("Catalog"))
            catalog = std::make_unique<TObjectId>(id);
        objects[id] = std::move(value);
    }

    // An object stream: N pairs of object number and offset, then the objects from /First on.
    void ReadObjectStream(const TObjectStream &stream)
    {
        const TPdfValue *filter = stream.dictionary.Entry("Filter");
        QByteArray data = stream.data;
        // A single Flate filter is undone and a stream without a filter is read as it is. Another
        // filter, or an array of them, makes the stream give nothing.
        if (filter && filter->IsName("FlateDecode"))
            data = Inflate(data);
        else if (filter)
            return;
        const TPdfValue *count = stream.dictionary.Entry("N");
        const TPdfValue *first = stream.dictionary.Entry("First");
        if (!count || !first || count->number < 0 || first->number < 0 ||
            first->number > double(data.size()))
            return;
        TPdfTokenizer header(data, 0);
        // The cap keeps the conversion to int in range. A count larger than the header ends at the
        // first pair that is not two numbers.
        const int n = int(qMin(count->number, 1e6));
        for (int i = 0; i < n; ++i) {
            const TPdfValue number = header.Value();
            const TPdfValue offset = header.Value();
            if (number.kind != TPdfValue::TKind::Number || offset.kind != TPdfValue::TKind::Number)
                return;
            // Offsets count from /First: with /First 20, an offset of 15 means byte 35.
            const double at = first->number + offset.number;
            if (at < 0 || at >= double(data.size()))
                continue;
            TPdfTokenizer body(data, qsizetype(at));
            // Objects in an object stream have generation 0 by the PDF rules.
            Keep({int(number.number), 0}, body.Value());
        }
    }

    // Filled during construction and not changed afterwards, so the pointers from Find and Resolve
    // stay valid while this object lives.
    std::map<TObjectId, TPdfValue> objects;
    std::vector<TObjectStream> objectStreams;
    std::unique_ptr<TObjectId> catalog;
};

// The page objects in reading order: the page tree walked depth first.
class TPageNumbers
{
public:
    explicit TPageNumbers(const TPdfObjects &objects) : objects(objects)
    {
        const TPdfValue *catalog = objects.Catalog();
        if (catalog)
            Walk(catalog->Entry("Pages"), 0);
    }
    // 0 for an object that is not a numbered page; real pages start at 1.
    int PageOf(const TObjectId &page) const
    {
        const auto found = pages.find(page);
        return found == pages.end() ? 0 : found->second;
    }

private:
    void Walk(const TPdfValue *node, int depth)
    {
        // A node has to be a reference, because pages are looked up by object id. The visited set
        // ends circles, and it makes a page listed twice count once.
        if (!node || node->kind != TPdfValue::TKind::Reference || depth > maxNesting ||
            visited.contains(node->reference.number))
            return;
        visited.insert(node->reference.number);
        const TPdfValue *value = objects.Resolve(node);
        if (!value || value->kind != TPdfValue::TKind::Dictionary)
            return;
        const TPdfValue *kids = objects.Resolve(value->Entry("Kids"));
        // A node with /Kids is a branch and gets no number; a dictionary without it is taken as a
        // page.
        if (kids && kids->kind == TPdfValue::TKind::Array) {
            for (const TPdfValue &kid : kids->items)
                Walk(&kid, depth + 1);
            return;
        }
        pages[node->reference] = ++count;
    }

    const TPdfObjects &objects;
    std::map<TObjectId, int> pages;
    QSet<int> visited;
    int count = 0;
};

// Gathers both forms of destination into one table. The older dictionary is read last, so its page
// replaces that of the name tree for a name found in both.
class TDestinationReader
{
public:
    TDestinationReader(const TPdfObjects &objects, const TPageNumbers &pages)
        : objects(objects), pages(pages)
    {
    }

    QHash<QString, int> Read()
    {
        const TPdfValue *catalog = objects.Catalog();
        if (!catalog)
            return result;
        const TPdfValue *names = objects.Resolve(catalog->Entry("Names"));
        if (names && names->kind == TPdfValue::TKind::Dictionary)
            ReadNameTree(names->Entry("Dests"), 0);
        // The older form: a dictionary of names.
        const TPdfValue *dests = objects.Resolve(catalog->Entry("Dests"));
        if (dests && dests->kind == TPdfValue::TKind::Dictionary) {
            for (const auto &entry : dests->entries)
                Add(entry.first, &entry.second);
        }
        return result;
    }

private:
    void ReadNameTree(const TPdfValue *node, int depth)
    {
        if (depth > maxNesting)
            return;
        // Nodes given by reference are read once, which ends circles; nodes written in place are
        // bounded by depth.
        if (node && node->kind == TPdfValue::TKind::Reference) {
            if (visited.contains(node->reference.number))
                return;
            visited.insert(node->reference.number);
        }
        node = objects.Resolve(node);
        if (!node || node->kind != TPdfValue::TKind::Dictionary)
            return;
        const TPdfValue *kids = objects.Resolve(node->Entry("Kids"));
        if (kids && kids->kind == TPdfValue::TKind::Array) {
            for (const TPdfValue &kid : kids->items)
                ReadNameTree(&kid, depth + 1);
        }
        const TPdfValue *names = objects.Resolve(node->Entry("Names"));
        if (names && names->kind == TPdfValue::TKind::Array) {
            // Names and destinations alternate, as in [(a) dest (b) dest]; a last name without a
            // partner is left out.
            for (size_t i = 0; i + 1 < names->items.size(); i += 2) {
                if (names->items[i].kind == TPdfValue::TKind::String)
                    Add(names->items[i].text, &names->items[i + 1]);
            }
        }
    }

    // A destination is an array whose first element is the page, or a dictionary holding
    // such an array as /D.
    void Add(const QByteArray &name, const TPdfValue *destination)
    {
        destination = objects.Resolve(destination);
        if (destination && destination->kind == TPdfValue::TKind::Dictionary)
            destination = objects.Resolve(destination->Entry("D"));
        // For [12 0 R /XYZ 0 700 0] the page is object 12 0. An array that starts with a plain
        // page number is passed over.
        if (!destination || destination->kind != TPdfValue::TKind::Array ||
            destination->items.empty() ||
            destination->items[0].kind != TPdfValue::TKind::Reference)
            return;
        const int page = pages.PageOf(destination->items[0].reference);
        // Destinations whose page is not in the tree are left out, so a lookup cannot tell them
        // from unknown names.
        if (page > 0)
            result.insert(QString::fromLatin1(name), page);
    }

    const TPdfObjects &objects;
    const TPageNumbers &pages;
    QHash<QString, int> result;
    QSet<int> visited;
};

} // namespace

QHash<QString, int> PdfNamedDestinationPages(const QByteArray &pdf)
{
    const TPdfObjects objects(pdf);
    const TPageNumbers pages(objects);
    return TDestinationReader(objects, pages).Read();
}

int PdfPageOfNamedDestination(const QString &path, const QString &destination)
{
    QFile file(path);
    // An empty name returns before the file is opened.
    if (destination.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > maxManualSize)
        return 0;
    // A name that is not in the table gives 0, the default of QHash::value for int. The file is
    // read and parsed anew on every call.
    return PdfNamedDestinationPages(file.readAll()).value(destination);
}
