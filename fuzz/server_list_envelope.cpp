// Arbitrary bytes as an enciphered server list and as the server-list cache file: opening
// either never fails, what opens seals and opens again to the same document, and the cache
// keeps what it loaded across a save.
#include "FuzzScratch.h"

#include "base/LocalSettings.h"
#include "catalog/ServerListEnvelope.h"
#include "catalog/uServerList.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

using namespace zelto;

namespace {

void CheckEnvelope(const QString &text)
{
    const std::optional<QString> opened = OpenServerListEnvelope(text);
    if (!opened)
        return;
    try {
        if (OpenServerListEnvelope(SealServerList(*opened)) != *opened)
            std::abort();
    } catch (const std::runtime_error &) {
        // a document the code page cannot carry is refused by the publisher
    }
    TServerInfo info;
    info.LoadServerListFromJSONString(*opened);
}

void CheckCache(QByteArrayView bytes)
{
    TLocalSettings settings(QStringLiteral(u"传奇"));
    fuzz::WriteScratchFile(settings.ServerListCacheFileName(), bytes);

    g_sServerListCache.clear();
    settings.LoadServerListCache();
    const QString loaded = g_sServerListCache;
    TServerInfo info;
    info.LoadServerListFromJSONString(loaded);
    if (!settings.SaveServerListCache())
        std::abort();
    g_sServerListCache.clear();
    settings.LoadServerListCache();
    if (g_sServerListCache != loaded)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Scratch(); // the temporary folder from here on
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    CheckEnvelope(QString::fromLatin1(bytes));
    CheckCache(bytes);
    return 0;
}
