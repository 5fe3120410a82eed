// Writes seed inputs for the fuzz targets, made by the same code the tests use to make their
// fixtures: make_fuzz_seeds CORPUS_FOLDER writes CORPUS_FOLDER/fuzz_<target>/seed-<name>.
// Real formats give the fuzzer a start it would take hours to find on its own.
#include "Command.h"
#include "ConfigJson.h"
#include "SkinText.h"

#include "base/PasswordCodec.h"
#include "base/Xxtea.h"
#include "catalog/ServerListEnvelope.h"
#include "launch/LaunchRecord.h"
#include "os/AnsiCodePage.h"
#include "protocol/EDcode.h"
#include "protocol/GateReplies.h"
#include "protocol/GateToken.h"
#include "support/HostileArchives.h"
#include "support/PackedLauncherFixture.h"
#include "support/ProgramFiles.h"
#include "support/SkinTree.h"
#include "ui/ComponentStream.h"
#include "ui/SkinStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

using namespace zelto;
using namespace zelto::testing;

namespace {

// One seed file: main writes what make returns to CORPUS_FOLDER/fuzz_<target>/seed-<name>, so the
// target and name pair must be unique, or a later seed truncates and replaces an earlier one with
// the same pair.
struct TSeed {
    const char *target;
    const char *name;
    // Called only when main reaches this seed; an empty result counts as a failure and ends the
    // run.
    std::function<QByteArray()> make;
};

// Reads a fixture from the source tree; a missing or unreadable file gives an empty array, not an
// error, so the caller sees it only as an empty seed.
QByteArray SourceFile(const char *relative)
{
    QFile file(QStringLiteral(ZELTO_SOURCE_DIR "/") + QLatin1String(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first document of one list of the demo scenario's catalogue.
QByteArray DemoDocument(const char *list)
{
    // The "catalogue" object of the scenario; the named list inside it is an array whose first
    // element holds the document under "document".
    const QJsonObject catalogue = QJsonDocument::fromJson(SourceFile("scripts/demo-scenario.json")).object().value(QStringLiteral("catalogue")).toObject();
    const QJsonObject first = catalogue.value(QLatin1String(list)).toArray().first().toObject();
    // Written back as indented JSON text, the form the catalogue target reads as UTF-8.
    return QJsonDocument(first.value(QStringLiteral("document")).toObject()).toJson();
}

// The default skin with a tiny picture for each of its pictures (they would make the seed large).
QByteArray DefaultSkinText()
{
    // Each `file '...'` clause becomes this brace-wrapped hex of a 4×4 red PNG; the pattern stops
    // at the first closing quote, so a name holding a quote would be cut short.
    const QString picture = QStringLiteral("{%1}").arg(QString::fromLatin1(PngOf(Qt::red, QSize(4, 4)).toHex()));
    return QString::fromUtf8(SourceFile("skins/default/skin.txt"))
        .replace(QRegularExpression(QStringLiteral("file '[^']*'")), picture)
        .toUtf8();
}

QByteArray DefaultSkinStream()
{
    // The same skin as DefaultSkinText, parsed by zelto-pack's reader and written in binary form,
    // so skin_text and skin_window start from one skin.
    return WriteComponentStream(pack::ParseSkinText(QString::fromUtf8(DefaultSkinText()), QStringLiteral("skin.txt"), {})).bytes;
}

// Gate text as the reads fuzz_gate_frames takes: each read a length byte and its bytes.
QByteArray GateReads(const QByteArray &text)
{
    QByteArray reads;
    // Chunks of at most 63 bytes because fuzz_gate_frames reads a read's length from the header's
    // low six bits; a count of at most 63 leaves the two high bits zero, so each read repeats
    // once. For example, 130 bytes of text become reads of 63, 63 and 4 bytes.
    for (qsizetype at = 0; at < text.size(); at += 63)
        reads += char(qMin<qsizetype>(63, text.size() - at)) + text.mid(at, 63);
    return reads;
}

QByteArray GateConversation()
{
    const TMessageCoder &coder = DefaultMessageCoder();
    // The token challenge comes first because fuzz_gate_frames looks for a challenge before it
    // takes any frame; then come an accepted and a refused account reply, the second with a body,
    // and a short frame of its own.
    return "#" + TokenChallengePayload(QStringLiteral("token-1234")) + "!" + "#" + coder.EncodeMessage({0, MsgNewAccountOk, 0, 0, 0})
        + "!" + "#" + coder.EncodeMessage({-2, MsgNewAccountFail, 0, 0, 0}) + "body!#+ping!";
}

QList<TArchiveEntry> PackageEntries()
{
    // A folder, a file inside it, a file whose non-ASCII name is in the ANSI code page and holds a
    // backslash, and a link: the cases archive_extraction checks for names and for links.
    return {{"sub", {}, TArchiveEntryType::Folder, true}, {"sub/a.txt", "alpha", TArchiveEntryType::File, true},
        {os::ToAnsi(QStringLiteral(u"游戏\\登陆器.exe")), "beta", TArchiveEntryType::File, false},
        {"link", "sub", TArchiveEntryType::Symlink, true}};
}

QByteArray PackedSampleLauncher(const QByteArray &image)
{
    // PE and ELF images are packed the same way, so launcher_configuration starts from both kinds
    // of file.
    return PackedLauncher(image, {SampleConfiguration(), EncodeSkinStream(SampleSkinTree()).bytes, "aid32", "aid64"});
}

const std::vector<TSeed> &Seeds()
{
    // Built once, on the first call; each generator runs only when main writes its seed.
    static const std::vector<TSeed> seeds{
        {"archive_extraction", "zip", [] { return ZipArchive(PackageEntries()); }},
        {"archive_extraction", "rar4", [] { return Rar4Archive(PackageEntries()); }},
        {"archive_extraction", "rar5", [] { return Rar5Archive(PackageEntries()); }},
        {"catalogue_documents", "mod_list", [] { return DemoDocument("modLists"); }},
        {"catalogue_documents", "server_list", [] { return DemoDocument("serverLists"); }},
        {"catalogue_documents", "sealed_server_list", [] { return SealServerList(QString::fromUtf8(DemoDocument("serverLists"))).toLatin1(); }},
        {"component_stream", "sample_skin", [] { return WriteComponentStream(SampleSkinTree()).bytes; }},
        {"config_json", "sample", [] { return QJsonDocument(pack::ConfigurationToJson(SampleConfiguration())).toJson(); }},
        {"gate_frames", "conversation", [] { return GateReads(GateConversation()); }},
        {"gate_message", "new_account_ok", [] { return char(44) + DefaultMessageCoder().EncodeMessage({7, MsgNewAccountOk, 1, 2, 3}); }},
        {"ini_file", "settings", [] { return os::ToAnsi(QStringLiteral(u"[Client]\r\nAccount=player\r\nSID=12\r\nResolution=8\r\n"
                                                              u"FullScreen=1\r\n; note\r\n[客户端]\r\n默认账号=\"玩家\"\r\n")); }},
        {"launch_decoders", "environment", [] { return SealEnvelope(R"({"server":{"id":12},"account":"player"})"); }},
        {"launch_decoders", "launch_argument", [] { return EncryptLaunchArgument(TLaunchRecord().ToBytes()).toLatin1(); }},
        {"launcher_configuration", "pe32", [] { return PackedSampleLauncher(MakePe32Image()); }},
        {"launcher_configuration", "signed_pe32", [] { return SignedLauncher(PackedSampleLauncher(MakePe32Image()), 7, 64); }},
        {"launcher_configuration", "elf", [] { return PackedSampleLauncher(MakeElfImage()); }},
        {"platform_answer", "login", [] { return QByteArray(R"({"msg":"登录成功","code":0,"data":{"user_id":"1001","token":"t0k","small_list":[{"small_id":"7","small_name":"小号"}]}})"); }},
        {"platform_answer", "refusal", [] { return QByteArray(R"({"msg":"账号不存在","data":null})"); }},
        {"server_list_envelope", "sealed", [] { return SealServerList(QString::fromUtf8(DemoDocument("serverLists"))).toLatin1(); }},
        {"server_list_envelope", "cache", [] { return EncryptConfigString(QString::fromUtf8(DemoDocument("serverLists"))).toLatin1() + "\r\n"; }},
        {"skin_text", "default_skin", DefaultSkinText},
        {"skin_window", "default_skin", DefaultSkinStream},
        {"skin_window", "sample_skin", [] { return WriteComponentStream(SampleSkinTree()).bytes; }},
        {"skin_text", "sample_skin", [] { return pack::FormatSkinText(SampleSkinTree()).toUtf8(); }},
        {"version_resources", "pe", [] { return PeWithVersionBlock(VersionBlock(QStringLiteral(u"游戏登陆器"), QStringLiteral("1.0.0.6"))); }},
        {"version_resources", "elf64", [] { return ElfWithVersionBlock(VersionBlock(QStringLiteral("game Module"), QStringLiteral("2.1"))); }},
        {"version_resources", "elf32", [] { return ElfWithVersionBlock(VersionBlock(QStringLiteral("x"), QStringLiteral("1")), false); }},
        {"xxtea_envelope", "envelope", [] { return SealEnvelope("{\"a\":1}"); }},
    };
    return seeds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exactly one argument is accepted; a wrong count exits with 2, apart from the 1 of a failed
    // write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds CORPUS_FOLDER\n");
        return 2;
    }
    const QDir corpus(QFile::decodeName(argv[1]));
    for (const TSeed &seed : Seeds()) {
        const QString folder = corpus.filePath(QStringLiteral("fuzz_") + QLatin1String(seed.target));
        // The result is not checked: a folder that cannot be made shows up as the open failing
        // below.
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/seed-") + QLatin1String(seed.name));
        const QByteArray bytes = seed.make();
        // Truncate lets a second run replace the seeds; the first seed that is empty or cannot be
        // written fully stops the run, and the seeds before it stay on disk.
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "make_fuzz_seeds: cannot write the seed %s of %s\n", seed.name, seed.target);
            return 1;
        }
    }
    return 0;
}
