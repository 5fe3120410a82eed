// The album picture decoder over arbitrary bytes, which come from the network: it reads only
// inside the picture (an exactly sized copy, so the address sanitizer sees any read beyond
// it) and never yields more than the picture holds, whatever count it carries. The page
// scrapes run over the same bytes as text.
#include "update/AlbumPayload.h"
#include "update/UpdatePageScrapes.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<char> picture(data, data + size);
    const std::optional<QByteArray> payload = AlbumPicturePayload(QByteArrayView(picture.data(), qsizetype(picture.size())));
    if (payload && payload->size() > qsizetype(size))
        abort();

    const QString page = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    ScrapeDlinkAddress(page);
    ScrapeShareIds(page);
    ScrapeDownloadUrl(page);
    ScrapePicSign(page);
    ScrapeAlbumPictures(page);
    return 0;
}
