// Arbitrary bytes as zelto-pack's CONFIG.json: the reader either refuses them naming the
// problem or gives a record whose JSON form reads back to the same record.
#include "Command.h"
#include "ConfigJson.h"

#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TLauncherConfiguration record;
    try {
        record = pack::ConfigurationFromJson(bytes, QStringLiteral("config.json"));
    } catch (const pack::TToolError &error) {
        if (error.message.isEmpty())
            std::abort();
        return 0;
    }
    try {
        const QByteArray json = QJsonDocument(pack::ConfigurationToJson(record)).toJson();
        if (pack::ConfigurationFromJson(json, QStringLiteral("inspect.json")).ToBytes() != record.ToBytes())
            std::abort();
    } catch (const pack::TToolError &) {
        std::abort(); // inspect's own output must read back
    }
    return 0;
}
