/*
 * DownloadBy walks the catalogue items, and Run builds a tool for each matching one, wires its
 * events to the manager's callbacks and downloads. FActiveItem holds the tool only during Run,
 * which lets ActiveItem and the event lambdas reach the tool's size and item. It is reset even
 * when Download throws, since the exception is caught here.
 */
#include "update/UpdateManager.h"

#include "base/Termination.h"
#include "base/Trace.h"
#include "update/UpdateFiles.h"

namespace zelto {

void TUpdateManager::DownloadBy(TutDownType downType)
{
    for (int i = 0; i < FServerInfo.UpdateItems.Count(); ++i) {
        if (ApplicationTerminationRequested())
            return; // the player closed the launcher: no further item is begun
        TUpdateItem &item = FServerInfo.UpdateItems.Items(i);
        // Disabled items and items of another download type get no tool and no file events.
        if (!item.Enable || item.DownType != downType)
            continue;
        if (FOnFileBegin)
            FOnFileBegin();
        Run(item);
        if (FOnFileEnd)
            FOnFileEnd();
    }
}

void TUpdateManager::Run(TUpdateItem &item)
{
    FActiveItem = TUpdateTool::CreateTool(item);
    // An item without a tool is skipped silently, though FOnFileBegin and FOnFileEnd still fire
    // around it.
    if (!FActiveItem)
        return;
    FActiveItem->FHomePath = WithTrailingSeparator(FHomePath);
    FActiveItem->FResourcePath = WithTrailingSeparator(FServerInfo.ResFolder());
    // These lambdas read FActiveItem when called, so they only work while Download runs inside
    // this method.
    FActiveItem->FOnBegin = [this](const TUpdateItem &begun) {
        if (FOnBeginUpdateItem)
            FOnBeginUpdateItem(begun, FActiveItem->Size());
    };
    FActiveItem->FOnEnd = [this](const TUpdateItem &ended) {
        if (FOnEndUpdateItem)
            FOnEndUpdateItem(ended, FActiveItem->Size());
    };
    FActiveItem->FOnProgress = [this](const TUpdateItem &, qint64 allSize, qint64 position) {
        if (FOnProgress)
            FOnProgress(FActiveItem->FUpdateItem, allSize, position);
    };
    FActiveItem->FOnPrint = [this](const TUpdateItem &printed, const QString &value) {
        if (FOnPrint)
            FOnPrint(printed, value);
    };
    try {
        FActiveItem->Download();
    } catch (const std::exception &error) {
        Trace(QStringLiteral("更新 %1 出错: %2").arg(item.FileName, QString::fromLocal8Bit(error.what())));
    }
    FActiveItem.reset();
}

} // namespace zelto
