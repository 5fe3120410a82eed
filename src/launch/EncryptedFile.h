#pragma once

#include <QString>
#include <QStringList>

// The environment file's format on disk: the document's UTF-8 text sealed in the XXTEA
// envelope (base/Xxtea.h) under the environment key.
namespace zelto {

// Writes Text in the environment-file format (UTF-8, XXTEA, marker), replacing the file.
// Throws std::runtime_error when the file cannot be written.
void WriteEncryptedFile(const QString &fileName, const QString &text);
// Its trace lines. The document's tokens are masked, and the written bytes are given by their
// number only: they open with the launcher's own key.
QStringList EncryptedFileTraceLines(const QString &fileName, const QString &text, qsizetype plainBytes,
                                    qsizetype writtenBytes);

} // namespace zelto
