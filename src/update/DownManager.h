#pragma once

#include "update/DownLoads.h"
#include "update/DownRun.h"
#include "update/TransferSpeed.h"

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

// The presenter of client update runs: opens one run at a time and shows its progress every
// 30 ms on the main window's status label and its current-file and overall bars.
namespace zelto {

enum class TDownBar { Current, Overall };

struct TBarValues {
    int Min = 0;
    int Position = 0;
    int Max = 0;

    bool operator==(const TBarValues &) const = default;
};

// The main window as the presenter sees it; each part may be missing from the skin.
class IDownHost {
public:
    virtual ~IDownHost() = default;
    virtual TDownRunSource RunSource() const = 0;
    virtual void SetServerTreeEnabled(bool enabled) = 0;
    virtual bool HasStatusLabel() const = 0;
    virtual void ShowStatus(const QString &text) = 0;
    virtual QString ShownStatus() const = 0; // what the label shows now
    virtual void SetStatusColour(const QColor &colour) = 0;
    virtual std::optional<TBarValues> Bar(TDownBar bar) const = 0; // nothing when missing
    virtual void SetBar(TDownBar bar, const TBarValues &values) = 0;
};

// The game-client package downloader and its window.
class IClientDownloader {
public:
    virtual ~IClientDownloader() = default;
    static constexpr int kNormalRun = 0;   // the start-up pass's
    static constexpr int kFirstAidRun = 1; // the first-aid button's
    static constexpr int kRepairRun = 2;   // the repair button's: the main package again
    virtual void OpenDown(int kind) = 0;
};

class TDownManager final : public QObject, public IClientDownloader {
public:
    static const QString kDownloadingFile; // "正在下载 %s (%.2f MB/%.2f MB)"
    static const QString kSpeed;           // appended to it once the speed is known: " %.2f MB/s"
    static const QString kUnpackingFile;   // "正在解压缩 %s (%d/%d)"
    static const QColor kDownloadColour;   // yellow
    static const QColor kDoneColour;       // green, also while unpacking
    static const QColor kFailedColour;     // red

    explicit TDownManager(std::unique_ptr<IDownHost> host);
    // Stops a run's packages and ends its thread.
    ~TDownManager() override;

    // Opens a run unless one exists. A first-aid or repair run starts from the check; a normal
    // run goes on from the state the last run left, so after a finished run it performs no step.
    void OpenDown(int kind) override;

    // The timer's handler: one look at the run. The label is written when what the run
    // shows changes, so that a message another part of the launcher reports later stays.
    void Present();

    bool RunOpen() const { return FRun != nullptr; }
    // The values the run's worker writes and the presenter shows.
    TDownRunState &RunState() { return FShared; }

    QTimer FTimer;
    bool FCurBar = false;
    bool FMaxBar = false;
    bool FLabel = false;

private:
    // The tree takes a choice while the client is whole and no package is unpacked into it.
    void ShowServerTree(bool enabled);
    void PresentPackage(const TDownLoadFile *file); // none between packages
    void ShowOnLabel(const QString &text, const QColor &colour = {});
    void FillBars();
    void EndRun();
    void DestroyRun();

    std::unique_ptr<IDownHost> FHost;
    TDownRunState FShared;
    std::unique_ptr<TDownLoads> FRun;
    QString FShownText; // the run's last text on the label
    std::optional<bool> FTreeEnabled; // as the presenter last set it
    TTransferSpeed FSpeed;
    QElapsedTimer FClock;
};

} // namespace zelto
