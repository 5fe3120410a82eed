/*
 * Converts between the base64 text of a sealed server list and its document. Opening decodes the
 * base64, opens the XXTEA envelope and reads the bytes in the ANSI code page, and sealing runs the
 * same steps in reverse.
 */
#include "catalog/ServerListEnvelope.h"

#include "base/Xxtea.h"
#include "os/AnsiCodePage.h"

#include <stdexcept>

namespace zelto {

std::optional<QString> OpenServerListEnvelope(const QString &text)
{
    QByteArray plain;
    if (!OpenEnvelope(QByteArray::fromBase64(text.toLatin1()), &plain))
        return std::nullopt;
    return os::FromAnsi(plain);
}

QString SealServerList(const QString &document)
{
    const QByteArray ansi = os::ToAnsi(document);
    // The round trip rejects any character that the ANSI encoding would quietly replace, so
    // nothing is lost without notice.
    if (os::FromAnsi(ansi) != document)
        throw std::runtime_error("the server list holds characters code page 936 cannot carry");
    return QString::fromLatin1(SealEnvelope(ansi).toBase64());
}

} // namespace zelto
