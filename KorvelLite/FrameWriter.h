#pragma once
// Writes the camera frames of a count and its manifest on a thread of its own, one change after
// another in the order they were asked for, so that the key that asked for a frame is recorded
// without waiting for the picture to be encoded and put on the disk. A change that fails is
// reported (failed) and the next one is tried all the same.

#include "FrameManifest.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QThread;

// Gives the frame of a point on the writer's thread: a picture taken when the key was logged,
// or one drawn then from the point's position. A null image: the point has no frame.
using TFrameCapture = std::function<QImage()>;

class TFrameWriter : public QObject
{
    Q_OBJECT
public:
    // The frames folder of a count; nothing is read or made there before the first change.
    explicit TFrameWriter(const QString &folder, QObject *parent = nullptr);
    // Waits for every change asked for to be made.
    ~TFrameWriter() override;

    const QString &Folder() const { return folder; }

    // The changes, made in this order on the writer's thread.
    // Reads the manifest there is and forgets the rows of points beyond records (a count
    // resumed after its last records were taken away).
    void Open(qint32 records);
    // The frame of entry's point, encoded as entry.file's suffix says (JPEG or PNG), and its row.
    void Save(const TFrameEntry &entry, TFrameCapture capture);
    // A record taken away: its frame and row, the later points renumbered.
    void Remove(qint32 point);
    // A point's key changed.
    void SetKey(qint32 point, QChar key);

    // Whether every change asked for has been made.
    bool Idle() const { return pending.load() == 0; }
    // Blocks until it is.
    void WaitUntilIdle();

signals:
    // From the writer's thread: a change could not be made, and why (a sentence naming the file
    // and the system's reason).
    void failed(const QString &reason);
    // A frame is on the disk with its row.
    void frameSaved(qint32 point);

private:
    void Post(std::function<void()> change);
    void Fail(const QString &reason);
    void SaveNow(const TFrameEntry &entry, const TFrameCapture &capture);

    QString folder;
    TFrameManifest manifest; // touched only on the writer's thread
    std::unique_ptr<QThread> thread;
    QObject *context = nullptr; // lives on the writer's thread
    std::atomic<int> pending{0};
};
