// zelto-pack inspect: reads a packed launcher with the launcher's own readers and shows
// its trailer, its configuration and its skin.
#include "Command.h"
#include "CommandLine.h"
#include "ConfigJson.h"
#include "SkinSummary.h"

#include "base/ConfigurationReader.h"
#include "ui/SkinStream.h"

#include <QFile>
#include <QJsonDocument>

#include <cstdio>

namespace zelto::pack {
namespace {

constexpr char kDescription[] =
    "Shows what a packed launcher carries: the trailer (with the bytes a signature added after\n"
    "it), every configuration field and the skin tree. --json prints one object with the keys\n"
    "trailer, config and skin. Exit status 2 when the file carries no readable configuration\n"
    "or a damaged skin (what could be read is still shown).";

// Result of reading one launcher. The configuration read must succeed before the skin is read, and
// a skin that is read only in part is still kept for the report.
struct TInspection {
    TConfigurationRead configuration;
    TComponentStreamRead skin;
    QString skinProblem; // empty when the skin was read whole
};

TInspection Inspect(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TToolError { QStringLiteral("cannot read launcher '%1': %2").arg(path, file.errorString()) };
    TInspection inspection;
    // ComputeTrailerSkip finds how many bytes follow the trailer, such as a signature, so that the
    // reader looks for the trailer before them.
    inspection.configuration = ReadConfigurationFrom(file, ComputeTrailerSkip(file));
    const TConfigurationRead &read = inspection.configuration;
    if (read.fault == TConfigurationFault::ShorterThanTrailer || read.fault == TConfigurationFault::Unreadable)
        throw TToolError { QStringLiteral("%1: %2").arg(path, read.Describe()) };
    if (!read.Ok())
        throw TToolError { QStringLiteral("%1: %2").arg(path, read.Describe()) };

    // The skin is located by the record's nSkinOffset and nSkinSize fields. An empty result while
    // nSkinSize is nonzero means those fields point outside the file.
    const QByteArray stored = ReadSkinStreamFrom(file, read.record);
    if (stored.isEmpty() && read.record.nSkinSize != 0) {
        inspection.skinProblem = QStringLiteral("fields 'nSkinOffset' %1 and 'nSkinSize' %2 lie outside the file")
                                     .arg(qint32(read.record.nSkinOffset)).arg(qint32(read.record.nSkinSize));
        // The skin member stays default-constructed here, so the reports show an empty tree
        // alongside the problem.
        return inspection;
    }
    // The stream is decoded even when it turns out damaged. Complete() tells whether the whole
    // stream was read, and what was decoded stays in root for the report.
    inspection.skin = DecodeSkinStream(stored);
    if (!inspection.skin.Complete())
        inspection.skinProblem = QStringLiteral("damaged at offset %1 of its component stream: %2")
                                     .arg(inspection.skin.errorOffset).arg(inspection.skin.error);
    return inspection;
}

QJsonObject TrailerToJson(const TAppendedDataLocation &location)
{
    // The keys match the trailer's field names, plus "skip" for the bytes found after the trailer.
    return { { QStringLiteral("FileSize"), location.trailer.FileSize },
             { QStringLiteral("Length32"), location.trailer.Length32 },
             { QStringLiteral("Length64"), location.trailer.Length64 },
             { QStringLiteral("Flag"), location.trailer.Flag },
             { QStringLiteral("skip"), location.skip } };
}

QString Quoted(QString text)
{
    // Backslashes are escaped before quotes, so the backslash added in front of a quote is not
    // doubled. For example, a"b becomes "a\"b".
    return QLatin1Char('"') + text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""))
        + QLatin1Char('"');
}

QString TextReport(const QString &path, const TInspection &inspection)
{
    const TConfigurationRead &read = inspection.configuration;
    const TConfigurationTrailer &trailer = read.location.trailer;
    QString text = QStringLiteral("%1\ntrailer: FileSize %2, Length32 %3, Length64 %4, Flag %5, skip %6\nconfig:\n")
                       .arg(path).arg(trailer.FileSize).arg(trailer.Length32).arg(trailer.Length64).arg(trailer.Flag)
                       .arg(read.location.skip);
    // One line is printed per configuration field, in the order of LauncherConfigurationFields.
    // Text fields are quoted and integer fields are printed as numbers.
    for (const TConfigurationField &field : LauncherConfigurationFields()) {
        const QString value = field.kind == TConfigurationFieldKind::Text ? Quoted(FieldText(read.record, field))
                                                                          : QString::number(FieldInteger(read.record, field));
        // Names are padded to 15 characters so that the values line up in a column.
        text += QStringLiteral("  %1 %2\n").arg(QString::fromLatin1(field.name).leftJustified(15), value);
    }
    text += QStringLiteral("skin: %1 components\n").arg(CountComponents(inspection.skin.root));
    return text + SkinOutline(inspection.skin.root);
}

QString JsonReport(const TInspection &inspection)
{
    QJsonObject skin = SkinTreeToJson(inspection.skin.root);
    // The skin problem travels inside the skin object as "error", so a --json reader sees both the
    // partial tree and the reason it is partial.
    if (!inspection.skinProblem.isEmpty())
        skin.insert(QStringLiteral("error"), inspection.skinProblem);
    const QJsonObject report { { QStringLiteral("trailer"), TrailerToJson(inspection.configuration.location) },
                               { QStringLiteral("config"), ConfigurationToJson(inspection.configuration.record) },
                               { QStringLiteral("skin"), skin } };
    return QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Indented));
}

} // namespace

int RunInspect(const QStringList &arguments)
{
    TCommandLine line(QStringLiteral("inspect"), QStringLiteral("FILE [--json]"), QLatin1String(kDescription));
    line.AddPositional(QStringLiteral("FILE"), QStringLiteral("the packed launcher"));
    line.AddOption(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    // A false return means --help was printed.
    if (!line.Parse(arguments))
        return kExitSuccess;
    const QString path = line.Positionals(1).first();
    const TInspection inspection = Inspect(path);
    // The report is printed in full even when the skin is damaged. Only after that is the problem
    // repeated on stderr and a distinct exit status returned.
    PrintOut(line.IsSet(QStringLiteral("json")) ? JsonReport(inspection) : TextReport(path, inspection));
    if (inspection.skinProblem.isEmpty())
        return kExitSuccess;
    std::fprintf(stderr, "zelto-pack: %s: skin %s\n", path.toUtf8().constData(), inspection.skinProblem.toUtf8().constData());
    return kExitBadInput;
}

} // namespace zelto::pack
