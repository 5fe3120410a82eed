#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

// A file that takes the place of another only once all of it is written and stored: a write
// that fails (a full disk, a file-size limit, a folder that cannot take a new file) leaves the
// old file as it was and is reported. QSaveFile alone does not do this: buffered, its commit
// reports success after a flush that failed and leaves an empty file behind.
namespace zelto::os {

class TReplacedFile {
public:
    explicit TReplacedFile(const QString &path);

    // A folder that lets its files be changed but not new ones be made still gets the file,
    // written in place; only then can a failed write leave it shorter.
    void AllowWritingInPlace() { FFile.setDirectWriteFallback(true); }

    bool Open();
    // False once any write has failed; later writes are ignored.
    bool Write(QByteArrayView bytes);
    // Puts the file in place when every byte was written, flushed and stored; otherwise the
    // new file is dropped and the old one stays.
    bool Commit();

    QString FileName() const { return FFile.fileName(); }
    // Why Open, Write or Commit failed, for the trace.
    QString ErrorString() const { return FError; }

private:
    bool Fail(const QString &why);

    QSaveFile FFile;
    qint64 FWritten = 0;
    QString FError;
};

// The whole content in one go; `error` receives why it failed.
bool ReplaceFileContent(const QString &path, QByteArrayView bytes, QString *error = nullptr);

// The same for a small file rewritten often whose loss costs only work (how far a download
// got): it takes the place whole or not at all, but the writer does not wait for it to reach
// the disk, which would hold it up behind the writeback of every other file there.
bool ReplaceFileContentUnsynced(const QString &path, QByteArrayView bytes);

// From now on a write past the system's file-size limit fails as a write to a full disk does,
// instead of ending the process.
void TreatFileSizeLimitAsFullDisk();

} // namespace zelto::os
