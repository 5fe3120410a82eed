/*
 * Builds and sends platform requests. The ext lines are turned into JSON, Base64-encoded and added
 * to the main lines as "ext". The main lines are sorted without regard to case and signed with a
 * lowercase MD5 of the lines joined by '&' plus a deployment secret. Send posts the result to the
 * deployment's platform base address followed by the request path.
 */
#include "platform/PlatformRequest.h"

#include "base/Digests.h"
#include "base/HttpClient.h"
#include "base/LocalSettings.h"
#include "deploy/Deployment.h"
#include "guard/MachineIdentity.h"

#include <algorithm>

namespace zelto {

void SortParamLines(QStringList &lines)
{
    // A stable sort keeps lines that differ only in case in their given order; whole lines are
    // compared, so "a=2" sorts before "a_b=1" because '=' comes before '_'.
    std::stable_sort(lines.begin(), lines.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

QString ExtFieldOf(const QStringList &extLines) { return Base64Utf8(ParamsToJson(extLines.join(u'\n'))); }

QString PlatformSignature(const QStringList &sortedLines, const QString &secret)
{
    // For lines "a=1" and "b=2" the digest input is "a=1&b=2" followed by the secret.
    return Md5HexLower(sortedLines.join(u'&') + secret);
}

QStringList AssembleParamList(QStringList mainLines, const QStringList &extLines, const QString &secret)
{
    // ext is added before sorting so that it is covered by the signature.
    mainLines << QStringLiteral("ext=") + ExtFieldOf(extLines);
    SortParamLines(mainLines);
    // sign is appended after the sort, so it stays last and is not part of its own input.
    mainLines << QStringLiteral("sign=") + PlatformSignature(mainLines, secret);
    return mainLines;
}

QList<QPair<QString, QString>> FormFieldsOf(const QStringList &lines)
{
    QList<QPair<QString, QString>> fields;
    for (const QString &line : lines) {
        // Splits at the first '=', so "ext=ab==" gives ("ext", "ab=="); a line with no '=' becomes
        // a name with an empty value.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            fields.append({line, QString()});
        else
            fields.append({line.left(equals), line.mid(equals + 1)});
    }
    return fields;
}

const QString TPlatformClient::kUserAgent = QString::fromLatin1(kIndyUserAgent);

TPlatformClient::TPlatformClient(TPlatformContext context)
    : FContext(std::move(context))
    , FTransferTimeoutMs(deploy::HttpTimeoutMs())
{
}

// The path is appended unchanged to the base, so it must carry its own separator.
QString TPlatformClient::Address(const QString &path) { return deploy::PlatformBase() + path; }

QStringList TPlatformClient::IdentityLines() const
{
    const TLauncherConfiguration &config = Configuration();
    return {QStringLiteral("platform=") + config.sPlatform.Text(), QStringLiteral("cpgameid=") + config.sCpGameId.Text(),
        QStringLiteral("subject=") + config.sSubject.Text()};
}

// The fixed fields (model, versions, empty promotion fields) are sent identically by every request
// that includes this block.
QStringList TPlatformClient::DeviceBlock() const
{
    const TLauncherConfiguration &config = Configuration();
    return {
        QStringLiteral("sdk_app_id=") + config.sSdkAppId.Text(),
        QStringLiteral("sdk_app_key=") + config.sSdkAppKey.Text(),
        QStringLiteral("sdk_channel=") + config.sSdkChannel.Text(),
        QStringLiteral("width=") + QString::number(g_nWidth),
        QStringLiteral("height=") + QString::number(g_nHeight),
        QStringLiteral("os=") + MachineOSName(),
        QStringLiteral("device_id=") + MachineDeviceId(),
        QStringLiteral("model=pc"),
        QStringLiteral("sdk_ver=1.0.0"),
        QStringLiteral("app_ver=23.7.21.0"),
        QStringLiteral("domain="),
        QStringLiteral("alliance="),
        QStringLiteral("promotion_id="),
        QStringLiteral("promotion_type="),
    };
}

bool TPlatformClient::Send(const QString &path, const QString &aError, const QStringList &mainLines,
    const QStringList &extLines, QString &data)
{
    // The signature secret is applied here, so callers pass only unsigned lines.
    return SendPost(Address(path), aError, data, AssembleParamList(mainLines, extLines, deploy::PlatformSecret()));
}

} // namespace zelto
