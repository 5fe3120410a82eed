/*
 * Wraps the launcher record in two password passes, inner pass 2 then outer pass 1, and undoes
 * them in reverse order, treating a result too short for a record as no record.
 */
#include "base/ConfigurationBlock.h"

#include "base/PasswordCodec.h"

namespace zelto {
namespace {

QString Password1() { return QString::fromUtf16(kConfigurationPassword1); }
QString Password2() { return QString::fromUtf16(kConfigurationPassword2); }

} // namespace

QByteArray EncipherConfigurationBlock(const TLauncherConfiguration &record)
{
    return EncryptStreamWithPassword(EncryptStreamWithPassword(record.ToBytes(), Password2()), Password1());
}

std::optional<TLauncherConfiguration> DecipherConfigurationBlock(const QByteArray &block)
{
    // Outer layer first: the exact mirror of the order EncipherConfigurationBlock uses.
    const QByteArray plain = DecryptStreamWithPassword(DecryptStreamWithPassword(block, Password1()), Password2());
    if (plain.size() < TLauncherConfiguration::kSize)
        return std::nullopt;
    return TLauncherConfiguration::FromBytes(plain);
}

} // namespace zelto
