/*
 * Runs each change to a count's frames as a function queued to one worker thread. The public
 * methods only copy their arguments and call Post, so they return at once and the changes run in
 * the order posted. The manifest member is read and changed inside those queued functions, which
 * is why it needs no lock. The counter pending is the one value both sides use: it goes up in the
 * caller and down on the worker. Open belongs before the first Save, because it replaces the
 * manifest in memory with the one on the disk.
 */
#include "FrameWriter.h"

#include "TextFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QThread>
#include <cerrno>

TFrameWriter::TFrameWriter(const QString &folder, QObject *parent)
    : QObject(parent), folder(folder), manifest(folder), thread(std::make_unique<QThread>())
{
    thread->setObjectName(QStringLiteral("frame writer"));
    // A plain QObject that only gives queued calls a thread to run on. It has no parent, because
    // Qt does not move an object that has one to another thread.
    context = new QObject;
    context->moveToThread(thread.get());
    thread->start();
}

TFrameWriter::~TFrameWriter()
{
    // The thread stops once it has made the changes queued before this one.
    QThread *writer = thread.get();
    // Quit is queued behind the earlier changes; called directly, it could end the event loop with
    // some of them still waiting.
    QMetaObject::invokeMethod(context, [writer] { writer->quit(); }, Qt::QueuedConnection);
    thread->wait();
    // Deleted only once the thread has ended, when no queued call can be running through it.
    delete context;
}

void TFrameWriter::Post(std::function<void()> change)
{
    // Counted before queueing, so Idle is false from the moment a change is asked for until it has
    // finished.
    ++pending;
    QMetaObject::invokeMethod(
        context,
        [this, change = std::move(change)] {
            change();
            --pending;
        },
        Qt::QueuedConnection);
}

void TFrameWriter::WaitUntilIdle()
{
    // The writer takes no more than a few frames' time; nothing here needs the caller's thread.
    while (!Idle())
        QThread::msleep(1);
}

void TFrameWriter::Fail(const QString &reason)
{
    emit failed(reason);
}

void TFrameWriter::Open(qint32 records)
{
    Post([this, records] {
        QString error;
        TFrameManifest read(folder);
        if (!TFrameManifest::Read(folder, read, error)) {
            // The images are kept; a manifest that cannot be read is started again from the
            // frames this run saves.
            Fail(error);
            return;
        }
        manifest = read;
        // Rows are in point order, so the excess is at the back: with records 15 and rows 14, 16
        // and 17, it deletes 17, then 16, and stops at 14.
        while (!manifest.Entries().empty() && manifest.Entries().back().point > records) {
            if (!manifest.DeletePoint(manifest.Entries().back().point, error)) {
                Fail(error);
                return;
            }
        }
    });
}

void TFrameWriter::Save(const TFrameEntry &entry, TFrameCapture capture)
{
    Post([this, entry, capture = std::move(capture)] { SaveNow(entry, capture); });
}

void TFrameWriter::SaveNow(const TFrameEntry &entry, const TFrameCapture &capture)
{
    const QImage image = capture ? capture() : QImage();
    if (image.isNull())
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The suffix is lowered first, so "17.JPG" also gets the JPEG quality below.
    const QByteArray format = QFileInfo(entry.file).suffix().toLower().toLatin1();
    QImageWriter encoder(&buffer, format);
    if (format == "jpg")
        encoder.setQuality(90);
    if (!encoder.write(image)) {
        Fail(QStringLiteral("The frame of point %1 cannot be encoded: %2.")
                 .arg(entry.point)
                 .arg(encoder.errorString()));
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        // Cleared so that an older error is not reported as the reason; EEXIST stands in when
        // mkdir fails without setting errno.
        errno = 0;
        if (!QDir().mkdir(folder)) {
            Fail(QStringLiteral("The folder cannot be made: %1")
                     .arg(FileFailureText(errno != 0 ? errno : EEXIST)));
            return;
        }
    }
    const QString path = manifest.ImagePath(entry);
    QString reason;
    if (!WriteBytesAtomically(path, bytes, &reason)) {
        Fail(QStringLiteral("The frame \"%1\" cannot be saved: %2")
                 .arg(QDir::toNativeSeparators(path), reason));
        return;
    }
    // The row follows the image, so a frame that could not be saved gets no row.
    manifest.Put(entry);
    QString error;
    if (!manifest.Write(error)) {
        Fail(error);
        return;
    }
    emit frameSaved(entry.point);
}

void TFrameWriter::Remove(qint32 point)
{
    Post([this, point] {
        QString error;
        if (!manifest.DeleteAndRenumber(point, error))
            Fail(error);
    });
}

void TFrameWriter::SetKey(qint32 point, QChar key)
{
    Post([this, point, key] {
        const TFrameEntry *entry = manifest.Find(point);
        // Without a row, or with the same key, there is nothing to rewrite on the disk.
        if (!entry || entry->key == key)
            return;
        manifest.SetKey(point, key);
        QString error;
        if (!manifest.Write(error))
            Fail(error);
    });
}
