/*
 * Reads the version member of the package version documents, compares two versions, and writes a
 * document back. LocalDocumentVersion reads a file and hands its text to DocumentVersion. Its
 * result can serve as `local` for RemoteVersionIsNewer, where empty text makes any remote version
 * newer. SaveVersionDocument rewrites the server's text with CR LF line ends through
 * os::ReplaceFileContent.
 */
#include "update/PackageVersion.h"

#include "base/TextRules.h"
#include "os/ReplacedFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <stdexcept>

namespace zelto {
namespace {

// Far above any version document; a longer local file is not one.
constexpr qint64 kMaxLocalDocumentBytes = 1 << 20;

QStringList VersionParts(const QString &version)
{
    // Both "." and " " split, so "1.2 3" gives three parts; two separators in a row leave an empty
    // part, which RemoteVersionIsNewer skips.
    static const QRegularExpression separators(QStringLiteral("[. ]"));
    return version.split(separators);
}

// A part that ParseDecimalInt32 rejects counts as 0, so "1.x" compares like "1.0".
int PartValue(const QString &part) { return ParseDecimalInt32(part).value_or(0); }

} // namespace

bool RemoteVersionIsNewer(const QString &local, const QString &remote)
{
    if (local.isEmpty())
        return true;
    const QStringList localParts = VersionParts(local);
    const QStringList remoteParts = VersionParts(remote);
    // Only as many parts as the remote has are compared: remote "1.2" against local "1.2.5" is not
    // newer. Remote "1.0.9" against local "2.0.1" is newer, because 9 > 1 at the third place.
    for (qsizetype i = 0; i < remoteParts.size(); ++i) {
        if (remoteParts[i].isEmpty())
            continue;
        const int localValue = i < localParts.size() ? PartValue(localParts[i]) : 0;
        if (PartValue(remoteParts[i]) > localValue)
            return true;
    }
    return false;
}

std::optional<QString> DocumentVersion(const QString &documentText)
{
    const QJsonDocument document = QJsonDocument::fromJson(documentText.toUtf8());
    const QJsonValue version = document.object().value(QLatin1String("version"));
    if (version.isString())
        return version.toString();
    // A bare JSON number such as 1.5 becomes "1.5", and the 0 of kVersionZeroDocument becomes "0".
    if (version.isDouble())
        return QString::number(version.toDouble(), 'g', QLocale::FloatingPointShortest);
    return std::nullopt;
}

QString LocalDocumentVersion(const QString &path)
{
    QFile file(path);
    // The size is checked before opening; a file that does not exist reports size 0, then fails to
    // open and gives empty text.
    if (file.size() > kMaxLocalDocumentBytes || !file.open(QIODevice::ReadOnly))
        return QString();
    return DocumentVersion(QString::fromUtf8(file.readAll())).value_or(QString());
}

void SaveVersionDocument(const QString &path, const QString &text)
{
    QByteArray bytes;
    for (const QString &line : SplitLines(text))
        bytes += line.toUtf8() + "\r\n";
    QString error;
    if (!os::ReplaceFileContent(path, bytes, &error))
        throw std::runtime_error(error.toStdString());
}

} // namespace zelto
