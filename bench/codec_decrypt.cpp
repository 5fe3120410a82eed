// Decryption of a 1 MiB codec stream (the size of a large skin) against the library's raw
// Blowfish-ECB over the same bytes; both set up their key on every pass.
#include "BenchMode.h"
#include "BenchResults.h"

#include "base/PasswordCodec.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

namespace {

// Both benchmarks decrypt with this one password, which keeps the key material identical for the
// comparison.
const QString kPassword = QStringLiteral("F6B0C1E8-72D9-4A3B-8C5E-9D14B7A2F063");
// 1 << 20 is 1,048,576 bytes.
constexpr qsizetype kStreamSize = 1 << 20;

const QByteArray &Stream()
{
    // The encrypted stream is built once, on the first call, and shared by both benchmarks.
    static const QByteArray stream = [] {
        QByteArray plain(kStreamSize, Qt::Uninitialized);
        for (qsizetype i = 0; i < plain.size(); ++i)
            plain[i] = char(i * 7 + (i >> 11));
        return zelto::EncryptStreamWithPassword(plain, kPassword);
    }();
    return stream;
}

void BM_CodecDecrypt(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(zelto::DecryptStreamWithPassword(Stream(), kPassword));
    state.SetBytesProcessed(state.iterations() * kStreamSize);
}

void BM_LibraryEcbDecrypt(benchmark::State &state)
{
    const QByteArray key = zelto::PasswordKey(kPassword);
    const auto *in = reinterpret_cast<const unsigned char *>(Stream().constData());
    QByteArray out(Stream().size(), Qt::Uninitialized);
    auto *outBytes = reinterpret_cast<unsigned char *>(out.data());
    for (auto _ : state) {
        BF_KEY schedule;
        // The key schedule is rebuilt inside the timed loop, matching the codec, which also sets
        // up its key on every pass.
        BF_set_key(&schedule, int(key.size()), reinterpret_cast<const unsigned char *>(key.constData()));
        // Steps one 8-byte Blowfish block at a time and stops before any tail shorter than a
        // block.
        for (qsizetype offset = 0; offset + 8 <= out.size(); offset += 8)
            BF_ecb_encrypt(in + offset, outBytes + offset, &schedule, BF_DECRYPT);
        benchmark::DoNotOptimize(outBytes);
        // These two calls keep the decrypted bytes from being treated as unused and the loop from
        // being dropped.
        benchmark::ClobberMemory();
    }
    // Both throughputs count kStreamSize, so the two rates are per MiB of plaintext and
    // comparable.
    state.SetBytesProcessed(state.iterations() * kStreamSize);
}

} // namespace

int main(int argc, char **argv)
{
    using namespace zelto::bench;
    TakeQuickOption(argc, argv);
    return RunAndPrintRatio(argc, argv, "codec_decrypt", { "BM_CodecDecrypt", BM_CodecDecrypt },
        { "BM_LibraryEcbDecrypt", BM_LibraryEcbDecrypt }, "codec decryption / Blowfish-ECB, 1 MiB",
        [](benchmark::internal::Benchmark *registered) {
            registered->Unit(benchmark::kMillisecond)->MinTime(FullOrQuick(0.5, 0.05));
        });
}
