#include "update/PackageUnpacking.h"

#include "app/Trace.h"
#include "update/ArchiveExtraction.h"

namespace zelto {

bool MatchesAnyNameWithExtension(const QString &entryName)
{
    const qsizetype nameStart = entryName.lastIndexOf(QLatin1Char('/')) + 1;
    return entryName.indexOf(QLatin1Char('.'), nameStart) >= 0;
}

bool UnpackPackage(const QString &packagePath, const QString &folder, TClientKind kind, const TUnpackEvents &events)
{
    TExtractionOptions options;
    options.OnFilePercent = events.OnFilePercent;
    options.StopRequested = events.StopRequested;
    if (kind == TClientKind::Cocos) {
        const std::optional<int> count = CountArchiveEntries(packagePath, TArchiveFormat::Zip);
        if (!count) {
            Trace(QStringLiteral(u"解压失败 %1: 不是可读的压缩包").arg(packagePath));
            return false;
        }
        const int last = *count - 1;
        options.Selects = [last](int index, const QString &name) {
            return index == last || MatchesAnyNameWithExtension(name);
        };
    }
    const TExtraction extraction = ExtractArchive(packagePath, TArchiveFormat::Zip, folder, options);
    for (const QString &refused : extraction.Refused)
        Trace(QStringLiteral(u"解压跳过 %1").arg(refused));
    if (!extraction.Ok)
        Trace(QStringLiteral(u"解压失败 %1: %2").arg(packagePath, extraction.Error));
    return extraction.Ok;
}

} // namespace zelto
