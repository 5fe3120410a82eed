/*
 * Presents one update run on the user-interface thread. TDownManager owns at most one TDownLoads
 * worker and a 30 ms timer. On each tick, Present reads the shared state the worker writes and
 * updates the host's label, bars and server tree. The last text and tree state are cached, so the
 * host is touched only on a change. When the worker reaches rsDone, Present fills the bars and
 * sets rsCleaned; the next tick ends the run by setting the final colour, stopping the timer,
 * joining the worker and enabling the tree.
 */
#include "update/DownManager.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace zelto {

const QString TDownManager::kDownloadingFile = QStringLiteral(u"正在下载 %1 (%2 MB/%3 MB)");
const QString TDownManager::kSpeed = QStringLiteral(u" %1 MB/s");
const QString TDownManager::kUnpackingFile = QStringLiteral(u"正在解压缩 %1 (%2/%3)");
const QColor TDownManager::kDownloadColour = QColor(0xFF, 0xFF, 0x00);
const QColor TDownManager::kDoneColour = QColor(0x00, 0xFF, 0x00);
const QColor TDownManager::kFailedColour = QColor(0xFF, 0x00, 0x00);

namespace {

constexpr int kPresenterIntervalMs = 30;
constexpr int kJoinPollMs = 10;
constexpr double kBytesPerMB = 1048576.0;

QString Megabytes(qint64 bytes) { return QString::number(double(bytes) / kBytesPerMB, 'f', 2); }

// A bar counts in int: larger counts (packages over 2 GiB) are halved until they fit.
TBarValues ProgressValues(qint64 position, qint64 max)
{
    // Example: a max of 3,221,225,472 bytes is above 2,147,483,647, so one halving gives
    // 1,610,612,736; the position is halved too, which keeps the ratio.
    constexpr qint64 limit = std::numeric_limits<int>::max();
    while (max > limit) {
        max >>= 1;
        position >>= 1;
    }
    // A negative position shows as 0 and a negative max as 0.
    return { 0, int(std::clamp<qint64>(position, 0, limit)), int(std::max<qint64>(max, 0)) };
}

} // namespace

TDownManager::TDownManager(std::unique_ptr<IDownHost> host)
    : FHost(std::move(host))
{
    FTimer.setInterval(kPresenterIntervalMs);
    connect(&FTimer, &QTimer::timeout, this, &TDownManager::Present);
    FClock.start();
}

TDownManager::~TDownManager()
{
    FTimer.stop();
    DestroyRun();
}

void TDownManager::OpenDown(int kind)
{
    // The host's parts are read again on every call, even when a run is already open.
    FLabel = FHost->HasStatusLabel();
    FCurBar = FHost->Bar(TDownBar::Current).has_value();
    FMaxBar = FHost->Bar(TDownBar::Overall).has_value();
    if (FRun)
        return;
    FShownText.clear();
    const bool bo360 = kind == kFirstAidRun;
    const bool repair = kind == kRepairRun;
    if (bo360 || repair)
        FShared.State = rsCheck;
    const TDownRunSource source = FHost->RunSource();
    // Computed here as well, so that the tree is right before the worker's first check.
    FShared.ClientComplete = !source.Client.folder.isEmpty()
        && ClientInstallState(source.Client) == TClientInstall::Installed;
    FTreeEnabled.reset();
    // The speed samples and the clock start again, so the speed reflects only this run.
    FSpeed = {};
    FClock.start();
    ShowServerTree(FShared.ClientComplete);
    FRun = std::make_unique<TDownLoads>(FShared, source, bo360, repair);
    FRun->start();
    FTimer.start();
}

void TDownManager::Present()
{
    const int state = FShared.State;
    // The current file is read only while downloading; between packages it may be null.
    const TDownLoadFile *file = state == rsDownload ? FShared.CurrentFile.load() : nullptr;
    if (!file)
        ShowOnLabel(FShared.StatusText());
    // In rsCleaned, EndRun decides the tree state instead.
    if (state != rsCleaned)
        ShowServerTree(FShared.ClientComplete && !(file && file->FDownLoadStep == TDownLoadStep::dUnZipFile));
    switch (state) {
    case rsDownload:
        PresentPackage(file);
        break;
    case rsFinish:
        if (std::optional<TBarValues> overall = FMaxBar ? FHost->Bar(TDownBar::Overall) : std::nullopt) {
            overall->Position = FShared.CurrentIndex;
            overall->Max = 0; // the finishing step has no files of its own
            FHost->SetBar(TDownBar::Overall, *overall);
        }
        break;
    case rsDone:
        FillBars();
        // The worker has already returned at rsDone, so only this thread writes the new state; the
        // next tick calls EndRun.
        FShared.State = rsCleaned;
        break;
    case rsCleaned:
        EndRun();
        break;
    default:
        break;
    }
}

void TDownManager::ShowServerTree(bool enabled)
{
    // The optional is empty after a reset, so the first call always reaches the host.
    if (FTreeEnabled == enabled)
        return;
    FTreeEnabled = enabled;
    FHost->SetServerTreeEnabled(enabled);
}

void TDownManager::ShowOnLabel(const QString &text, const QColor &colour)
{
    // The colour changes only together with a new text.
    if (!FLabel || text == FShownText)
        return;
    FHost->ShowStatus(text);
    if (colour.isValid())
        FHost->SetStatusColour(colour);
    FShownText = text;
}

void TDownManager::PresentPackage(const TDownLoadFile *file)
{
    const bool unpacking = file && file->FDownLoadStep == TDownLoadStep::dUnZipFile;
    if (file) {
        const qint64 current = file->FWorkCountCur;
        const qint64 max = file->FWorkCountMax;
        if (unpacking) {
            ShowOnLabel(kUnpackingFile.arg(file->FFileName, QString::number(current), QString::number(max)), kDoneColour);
        } else {
            FSpeed.Sample(FClock.elapsed(), current);
            const std::optional<double> speed = FSpeed.BytesPerSecond();
            ShowOnLabel(kDownloadingFile.arg(file->FFileName, Megabytes(current), Megabytes(max))
                    + (speed ? kSpeed.arg(Megabytes(qint64(*speed))) : QString()),
                kDownloadColour);
        }
        if (FCurBar)
            FHost->SetBar(TDownBar::Current, ProgressValues(current, max));
    }
    if (FMaxBar) {
        // Example: with two packages and the second one unpacking, the bar shows 2 of 2.
        const int position = file ? FShared.CurrentIndex + (unpacking ? 1 : 0) : 0;
        FHost->SetBar(TDownBar::Overall, { 0, position, FShared.QueuedCount });
    }
}

void TDownManager::FillBars()
{
    for (const TDownBar bar : { TDownBar::Current, TDownBar::Overall }) {
        std::optional<TBarValues> values = FHost->Bar(bar);
        if (!values || !(bar == TDownBar::Current ? FCurBar : FMaxBar))
            continue;
        // A Max of 0 becomes 1, so that a full bar shows.
        if (values->Max == 0)
            values->Max = 1;
        values->Position = values->Max;
        FHost->SetBar(bar, *values);
    }
}

void TDownManager::EndRun()
{
    // The colour is set only if the label still shows the run's text, so a later message keeps its
    // own colour.
    if (FLabel && FHost->ShownStatus() == FShownText)
        FHost->SetStatusColour(FShared.Failed ? kFailedColour : kDoneColour);
    FTimer.stop();
    DestroyRun();
    ShowServerTree(true);
}

void TDownManager::DestroyRun()
{
    if (!FRun)
        return;
    FRun->Stop();
    FRun->requestInterruption();
    // A worker showing a message waits for this thread to show it.
    while (!FRun->wait(kJoinPollMs)) {
        if (QCoreApplication *app = QCoreApplication::instance())
            QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
    }
    FRun.reset();
}

} // namespace zelto
