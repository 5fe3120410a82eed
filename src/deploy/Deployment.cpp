/*
 * Supplies the deployment's settings from values fixed at build time in DeploySettings. Selected
 * addresses and timings can be replaced through environment variables at run time. Text and
 * numbers each have their own override helper. The substitution table is converted once, on first
 * use, into typed rows.
 */
#include "deploy/Deployment.h"

#include "deploy/DeploySettings.h"

#include <QtGlobal>

namespace zelto::deploy {
namespace {

QString FromEnvironment(const char *name, const char *builtValue)
{
    const QByteArray value = qgetenv(name);
    // An unset or empty variable falls back to the built value; otherwise the variable's bytes are
    // read as UTF-8.
    return value.isEmpty() ? QString::fromUtf8(builtValue) : QString::fromUtf8(value);
}

int FromEnvironment(const char *name, int builtValue)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    // The built value is kept when the variable is unset, not an integer, or negative. A value of
    // 0 is accepted as an override.
    return ok && value >= 0 ? value : builtValue;
}

} // namespace

QString MessageCoderPassword() { return QString::fromUtf16(built::kMessageCoderPassword); }
QString ConfigStringPassword() { return QString::fromUtf16(built::kConfigStringPassword); }
QString SkinPassword() { return QString::fromUtf16(built::kSkinPassword); }
QString TokenKeyAStored() { return QString::fromLatin1(built::kTokenKeyAStored); }
QString TokenKeyBStored() { return QString::fromLatin1(built::kTokenKeyBStored); }
QString PlatformSecret() { return QString::fromLatin1(built::kPlatformSecret); }
bool QQLoginOffered() { return built::kQQLoginOffered; }
bool WeChatLoginOffered() { return built::kWeChatLoginOffered; }

QString PlatformBase() { return FromEnvironment("ZELTO_PLATFORM_BASE", built::kPlatformBase); }
QString ExtraParam() { return FromEnvironment("ZELTO_EXTRA_PARAM", built::kExtraParam); }
QString NetdiskHost() { return FromEnvironment("ZELTO_NETDISK_HOST", built::kNetdiskHost); }
QString AlbumBase() { return FromEnvironment("ZELTO_ALBUM_BASE", built::kAlbumBase); }

int GatewaySpacingMs() { return FromEnvironment("ZELTO_GATEWAY_SPACING_MS", built::kGatewaySpacingMs); }

std::span<const SubstitutionRow> SubstitutionTable()
{
    // The table is built on the first call and kept for the run; C++ runs this initialiser only
    // once, even when the first calls overlap.
    static const auto rows = [] {
        // The typed array has as many rows as the built table.
        std::array<SubstitutionRow, std::size(built::kSubstitutionTable)> table{};
        for (std::size_t i = 0; i < table.size(); ++i) {
            const char16_t *row = built::kSubstitutionTable[i];
            // Each built row holds the plain character first, then its four substitutes in order.
            table[i] = {row[0], {row[1], row[2], row[3], row[4]}};
        }
        return table;
    }();
    return rows;
}

// Apart from LowSpeedWindowMs, these limits come only from the build and have no run-time
// override.
int HttpTimeoutMs() { return built::kHttpTimeoutMs; }
int GateConnectDeadlineMs() { return built::kGateConnectDeadlineMs; }
qint64 LowSpeedBytesPerSecond() { return built::kLowSpeedBytesPerSecond; }
int LowSpeedWindowMs() { return FromEnvironment("ZELTO_LOW_SPEED_WINDOW_MS", built::kLowSpeedWindowMs); }
int CatalogueDeadlineMs() { return built::kCatalogueDeadlineMs; }
int PackageConnections() { return built::kPackageConnections; }
qint64 PackageMinSegmentBytes() { return built::kPackageMinSegmentBytes; }

} // namespace zelto::deploy
