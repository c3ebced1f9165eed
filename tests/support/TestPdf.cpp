/*
 * Assembles a PDF as bytes from numbered object bodies. The bodies are wrapped as separate
 * objects, except that the destination table can instead be packed into object 20, a compressed
 * stream. There is no cross-reference table in the result, so a reader has to find the objects by
 * scanning.
 */
#include "TestPdf.h"

#include <QList>
#include <QPair>

namespace {

using TObject = QPair<int, QByteArray>;

QByteArray Object(const TObject &object)
{
    return QByteArray::number(object.first) + " 0 obj\n" + object.second + "\nendobj\n";
}

// An object stream holding objects, compressed with zlib as /FlateDecode expects.
QByteArray ObjectStream(int number, const QList<TObject> &objects)
{
    QByteArray header;
    QByteArray bodies;
    for (const TObject &object : objects) {
        // The offset is taken before the body is appended and counts from /First: object 5 is 25
        // bytes plus a line feed, so the header starts "5 0 6 26 ".
        header += QByteArray::number(object.first) + ' ' + QByteArray::number(bodies.size()) + ' ';
        bodies += object.second + '\n';
    }
    const QByteArray data = header + bodies;
    const QByteArray compressed = qCompress(data).mid(4); // Qt puts the length first
    return QByteArray::number(number) + " 0 obj\n<< /Type /ObjStm /N " +
           QByteArray::number(objects.size()) + " /First " + QByteArray::number(header.size()) +
           " /Filter /FlateDecode /Length " + QByteArray::number(compressed.size()) +
           " >>\nstream\n" + compressed + "\nendstream\nendobj\n";
}

} // namespace

QByteArray ThreePagePdfWithDestinations(bool inObjectStream)
{
    const QList<TObject> structure{
        {1, "<< /Type /Catalog /Pages 2 0 R /Names 3 0 R >>"},
        {2, "<< /Type /Pages /Kids [4 0 R 10 0 R] /Count 3 >>"},
        {4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"},
        {10, "<< /Type /Pages /Parent 2 0 R /Kids [11 0 R 12 0 R] /Count 2 >>"},
        {11, "<< /Type /Page /Parent 10 0 R /MediaBox [0 0 595 842] >>"},
        {12, "<< /Type /Page /Parent 10 0 R /MediaBox [0 0 595 842] >>"},
        {3, "<< /Dests 5 0 R >>"},
    };
    // Octal 103 is 67, the letter C, so the escaped key in object 7 equals its /Limits entry once
    // decoded.
    const QList<TObject> destinations{
        {5, "<< /Kids [6 0 R 7 0 R] >>"},
        {6, "<< /Limits [(LoggingLogNewForPointCounting) (QuickStart)] /Names "
            "[(LoggingLogNewForPointCounting) 8 0 R (QuickStart) [4 0 R /XYZ 0 800 null]] >>"},
        {7, "<< /Limits [(SlideConfigure) (SlideConfigure)] /Names [(Slide\\103onfigure) "
            "<< /D [11 0 R /Fit] >>] >>"},
        {8, "[12 0 R /XYZ 72 720 null]"},
    };
    // Object streams came with PDF 1.5; the bytes above 127 in the second line mark the file as
    // binary.
    QByteArray pdf = "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n";
    for (const TObject &object : structure)
        pdf += Object(object);
    if (inObjectStream) {
        pdf += ObjectStream(20, destinations);
    } else {
        for (const TObject &object : destinations)
            pdf += Object(object);
    }
    pdf += "trailer\n<< /Root 1 0 R /Size 21 >>\n%%EOF\n";
    return pdf;
}
