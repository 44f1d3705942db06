#pragma once

#include "config/device_type.h"
#include "programmer/backup_store.h"
#include "programmer/device_job.h"

#include <QByteArray>

namespace vrs {

// What every configuration job begins with: the read of the image the
// device holds and its check.
class TConfigJob : public TDeviceJob {
public:
    // The image as read, damaged or not; empty until the read is done.
    const QByteArray &Image() const { return FImage; }
    // The configuration text of the image once it has passed its check (or
    // was taken regardless); empty otherwise.
    const QByteArray &Text() const { return FText; }

protected:
    using TDeviceJob::TDeviceJob;

    // Step: the read task fetches the stored image in chunks.
    void ReadStored();
    // Step: the image's CRC is checked; a mismatch is taken only on the
    // user's yes, or without a question when takeDamaged.
    void CheckImage(bool takeDamaged);
    // The image read kept in the store, its path then the job's backup
    // path.  A file that cannot be written is shown as an error (in a box,
    // with the consequence added) and returns false.
    bool KeepImage(const TBackupStore &store, TBackupStore::TSaved *saved, const QString &consequence);

private:
    QByteArray FImage;
    QByteArray FText;
};

// The device's configuration set handed back.
class TReadConfigJob : public TConfigJob {
public:
    enum Step : int { ReadStored, CheckImage, StepCount };
    static const TStep kSteps[StepCount];

    // takeDamaged: an image that fails its CRC check is taken without a
    // question (the caller keeps it whole).
    TReadConfigJob(TJobHost &host, bool takeDamaged);

protected:
    void Run(int step) override;
    QString CancelText(bool deviceChanged) const override;

private:
    bool FTakeDamaged;
};

// The device's whole set, damaged or not, kept in the backups folder.
class TBackupJob : public TConfigJob {
public:
    enum Step : int { ReadStored, CheckImage, KeepBackup, StepCount };
    static const TStep kSteps[StepCount];

    TBackupJob(TJobHost &host, const TBackupStore &store);

    // The files the set went into: beside the ".vr5" a damaged image is
    // kept whole as ".bin".  Empty until kept.
    const TBackupStore::TSaved &Kept() const { return FKept; }

protected:
    void Run(int step) override;
    QString CancelText(bool deviceChanged) const override;

private:
    void Keep();

    TBackupStore FStore;
    TBackupStore::TSaved FKept;
};

// A document written into the device (kind WriteConfig: its member merged
// into the set the device holds), or a whole set written back as the
// device's set (kind Restore).  Either way the set the device held is kept
// in the backups folder before anything is written.
class TConfigWriteJob : public TConfigJob {
public:
    enum Step : int {
        ReadStored,    // the set the device holds
        CheckImage,    // its CRC; a mismatch asks
        AskOverwrite,  // the stored set could not be read: write over it?
        AskReplace,    // a restore: the question naming both sets' members
        KeepBackup,    // the set read goes to the backups folder
        Merge,         // the document's member into the stored set
        Write,         // the new image in chunks
        Verify,        // the device checks what it holds
        AskRewrite,    // the verification failed: write again?
        StepCount
    };
    static const TStep kWriteSteps[StepCount];
    static const TStep *RestoreSteps();

    // kind: WriteConfig or Restore.  document: what is written, merged or
    // as it is; source: the file it came from, empty when none.
    TConfigWriteJob(TJobKind kind, TJobHost &host, TDeviceType type, const QByteArray &document,
                    const TBackupStore &store, const QString &source = QString());

    // What the job writes: the document, the merged set after a merge.
    const QByteArray &Document() const { return FDocument; }
    QString Source() const override { return FSource; }

protected:
    void Run(int step) override;
    QString CancelText(bool deviceChanged) const override;
    QString NotWrittenText(const QString &reason) const override;

private:
    void Keep();
    void WriteDocument();
    bool Ask(const QString &title, const QString &question);

    TDeviceType FType;
    QByteArray FDocument;
    TBackupStore FStore;
    QString FSource;
    QByteArray FWork;   // the image under way; the write task reads from it
};

} // namespace vrs
