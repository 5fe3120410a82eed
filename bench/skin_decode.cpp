// Decoding a 1 MiB skin as the launcher does when it starts: decipher, inflate and read the
// component stream into the tree. The skin is the default one with a large picture added, a
// PNG of noise that zlib cannot shrink, as with real photographs. The peer is a plain zlib
// inflate of the same compressed bytes into a buffer of the right size.
#include "BenchMode.h"
#include "BenchResults.h"
#include "Command.h"
#include "SkinFiles.h"

#include "ui/ComponentStream.h"
#include "ui/SkinStream.h"
#include "ui/ZlibStream.h"

#include <QBuffer>
#include <QImage>

#include <zlib.h>

#include <cstdio>

namespace {

constexpr qsizetype kSkinSize = 1 << 20;
constexpr int kPictureWidth = 512;

QByteArray g_stored;     // as the launcher carries it
QByteArray g_compressed; // the same skin before it was enciphered
qsizetype g_streamSize = 0;

// A PNG of about `bytes` bytes.
QByteArray NoisePicture(qsizetype bytes)
{
    QImage image(kPictureWidth, int(bytes / (kPictureWidth * 3)) + 1, QImage::Format_RGB888);
    quint32 state = 12345;
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < kPictureWidth * 3; ++x)
            line[x] = uchar((state = state * 1664525 + 1013904223) >> 24);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

zelto::TComponentProperty Property(const char *name, zelto::TComponentValue value)
{
    return { QString::fromLatin1(name), std::move(value) };
}

// The default skin's component stream with an image of about `pictureBytes` bytes added.
QByteArray SkinStreamWithPicture(qsizetype pictureBytes)
{
    const QString path = QStringLiteral(ZELTO_SOURCE_DIR "/skins/default/skin.txt");
    zelto::TComponentNode skin = zelto::pack::ReadSkinTextFile(path);
    if (pictureBytes > 0) {
        zelto::TComponentValue picture;
        picture.kind = zelto::TValueKind::Binary;
        picture.bytes = NoisePicture(pictureBytes);
        zelto::TComponentNode image;
        image.className = QStringLiteral("TuImage");
        image.name = QStringLiteral("LargePicture");
        image.properties = { Property("Left", zelto::IntegerValue(0)), Property("Top", zelto::IntegerValue(0)),
                             Property("Width", zelto::IntegerValue(kPictureWidth)),
                             Property("Picture.Data", std::move(picture)) };
        skin.children.append(image);
    }
    return zelto::pack::CompileSkinTree(skin, path);
}

// Sizes the picture so that the stored skin comes to kSkinSize or at most a picture row more.
QByteArray OneMebibyteSkinStream()
{
    const qsizetype withoutPicture = zelto::PackSkinStream(SkinStreamWithPicture(0)).size();
    const qsizetype firstGuess = kSkinSize - withoutPicture;
    const qsizetype overshoot = zelto::PackSkinStream(SkinStreamWithPicture(firstGuess)).size() - kSkinSize;
    return SkinStreamWithPicture(firstGuess - overshoot + kPictureWidth * 3);
}

void BM_SkinDecode(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(zelto::DecodeSkinStream(g_stored));
    state.SetBytesProcessed(state.iterations() * g_stored.size());
}

void BM_ZlibInflate(benchmark::State &state)
{
    QByteArray out(g_streamSize, Qt::Uninitialized);
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        if (uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                       reinterpret_cast<const Bytef *>(g_compressed.constData()), uLong(g_compressed.size())) != Z_OK)
            state.SkipWithError("zlib could not inflate the skin");
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * g_stored.size());
}

} // namespace

int main(int argc, char **argv)
{
    using namespace zelto::bench;
    TakeQuickOption(argc, argv);
    QByteArray stream;
    try {
        stream = OneMebibyteSkinStream();
    } catch (const zelto::pack::TToolError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message));
        return 1;
    }
    g_streamSize = stream.size();
    g_compressed = zelto::DeflateZlib(stream);
    g_stored = zelto::PackSkinStream(stream);
    const zelto::TComponentStreamRead read = zelto::DecodeSkinStream(g_stored);
    std::printf("skin: stored %lld bytes, component stream %lld bytes\n", static_cast<long long>(g_stored.size()),
                static_cast<long long>(g_streamSize));
    if (!read.Complete()) {
        std::fprintf(stderr, "the skin does not decode: %s\n", qPrintable(read.error));
        return 1;
    }
    PrintResult("skin_decode.size", double(g_stored.size()) / kMiB, "MiB");
    return RunAndPrintRatio(argc, argv, "skin_decode", { "BM_SkinDecode", BM_SkinDecode },
        { "BM_ZlibInflate", BM_ZlibInflate }, "skin decode / zlib inflate", [](benchmark::internal::Benchmark *registered) {
            registered->Unit(benchmark::kMillisecond)->MinTime(FullOrQuick(0.5, 0.05));
        });
}
