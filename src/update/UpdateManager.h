#pragma once

#include "update/uUpdateTools.h"

// Runs an update tool for every enabled catalogue item of one download type, in catalogue
// order, and forwards the tools' events. An item that fails does not stop the others; the
// launcher ending does.
namespace zelto {

using TUpdateItemEvent = std::function<void(const TUpdateItem &item, qint64 allSize)>;

class TUpdateManager {
public:
    explicit TUpdateManager(TServerInfo &serverInfo) : FServerInfo(serverInfo) {}

    void DownloadBy(TutDownType downType);

    // The tool at work, or none.
    const TUpdateTool *ActiveItem() const { return FActiveItem.get(); }

    TPrintEvent FOnPrint;
    TProgressEvent FOnProgress;
    TUpdateItemEvent FOnBeginUpdateItem;
    TUpdateItemEvent FOnEndUpdateItem;
    std::function<void()> FOnFileBegin;
    std::function<void()> FOnFileEnd;
    QString FHomePath;

private:
    void Run(TUpdateItem &item);

    TServerInfo &FServerInfo;
    std::unique_ptr<TUpdateTool> FActiveItem;
};

} // namespace zelto
