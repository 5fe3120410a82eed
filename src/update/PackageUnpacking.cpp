/*
 * Runs the zip extraction with the caller's progress and stop callbacks, traces each refused entry
 * and any failure, and returns the extraction's Ok flag.
 */
#include "update/PackageUnpacking.h"

#include "base/Trace.h"
#include "update/ArchiveExtraction.h"

namespace zelto {

bool UnpackPackage(const QString &packagePath, const QString &folder, const TUnpackEvents &events)
{
    TExtractionOptions options;
    options.OnFilePercent = events.OnFilePercent;
    options.StopRequested = events.StopRequested;
    const TExtraction extraction = ExtractArchive(packagePath, TArchiveFormat::Zip, folder, options);
    // Refused entries are only traced; here they do not change the returned value.
    for (const QString &refused : extraction.Refused)
        Trace(QStringLiteral(u"解压跳过 %1").arg(refused));
    if (!extraction.Ok)
        Trace(QStringLiteral(u"解压失败 %1: %2").arg(packagePath, extraction.Error));
    return extraction.Ok;
}

} // namespace zelto
