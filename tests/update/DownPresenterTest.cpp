/*
 * Tests TDownManager::Present, which reads the shared run state and pushes the result to an
 * IDownHost. That state covers the stage, current package, step, counts, status text, completeness
 * and failure. Present sets the status text and colour, the two progress bars and whether the
 * server tree takes a choice. RecordingHost keeps each value it is handed in a public field. Each
 * test sets the run state through shared(), calls Present and compares those fields. The manager
 * owns the host, so the raw host pointer stays valid for as long as the manager lives. Present
 * also moves rsDone on to rsCleaned and stops FTimer at the end of a run.
 */
#include "update/DownManager.h"

#include "support/QtPrinters.h"

#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

namespace zelto {
namespace {

// The main window's parts as plain values.
class RecordingHost final : public IDownHost {
public:
    // An empty run source is enough, because these tests drive the manager through its run state
    // directly.
    TDownRunSource RunSource() const override { return {}; }
    void SetServerTreeEnabled(bool enabled) override { treeEnabled = enabled; }
    bool HasStatusLabel() const override { return label; }
    void ShowStatus(const QString &text) override { status = text; }
    QString ShownStatus() const override { return status; }
    void SetStatusColour(const QColor &colour) override { statusColour = colour; }
    std::optional<TBarValues> Bar(TDownBar bar) const override { return bars[int(bar)]; }
    // Writing to a bar the window lacks fails the test, so tests without bars also prove that no
    // bar is touched.
    void SetBar(TDownBar bar, const TBarValues &values) override
    {
        ASSERT_TRUE(bars[int(bar)].has_value()) << "a bar the window lacks";
        bars[int(bar)] = values;
    }

    bool label = true;
    bool treeEnabled = false;
    QString status;
    QColor statusColour;
    // Both bars start present. The cases below compare the second value with the position and the
    // third with the maximum.
    std::optional<TBarValues> bars[2] = { TBarValues { 0, 0, 100 }, TBarValues { 0, 0, 100 } };
};

class DownPresenter : public ::testing::Test {
protected:
    DownPresenter()
    {
        auto recording = std::make_unique<RecordingHost>();
        host = recording.get();
        manager = std::make_unique<TDownManager>(std::move(recording));
        // Tells the manager that the label and both bars exist; without this Present leaves them
        // alone, as the last test shows.
        manager->FLabel = manager->FCurBar = manager->FMaxBar = true;
        shared().SetStatusText(TDownLoads::kDownloading);
        // Two queued packages make the overall bar's maximum 2.
        shared().QueuedCount = 2;
    }

    TDownRunState &shared() { return manager->RunState(); }
    const std::optional<TBarValues> &Current() const { return host->bars[int(TDownBar::Current)]; }
    const std::optional<TBarValues> &Overall() const { return host->bars[int(TDownBar::Overall)]; }

    // The second of two packages, at the given step and progress.
    void Working(TDownLoadStep step, qint64 current, qint64 max) { Working(package, step, current, max); }
    // Index 1 with a current file means one package is already done. The overall bar therefore
    // shows 1 while downloading and 2 while unpacking.
    void Working(TDownLoadFile &file, TDownLoadStep step, qint64 current, qint64 max)
    {
        file.FDownLoadStep = step;
        file.FWorkCountCur = current;
        file.FWorkCountMax = max;
        shared().State = rsDownload;
        shared().CurrentIndex = 1;
        shared().CurrentFile = &file;
    }

    RecordingHost *host = nullptr;
    std::unique_ptr<TDownManager> manager;
    // Only the package's name is set; the other parts stay default.
    TDownLoadFile package { { QStringLiteral("mod_fgbrel_patch.zip"), {}, {}, {} }, TClientKind::Cocos, {} };
};

TEST_F(DownPresenter, PackageAtWorkShowsItsStep)
{
    const struct {
        TDownLoadStep step;
        qint64 current;
        qint64 max;
        QString text;
        QColor colour;
        int overall; // the unpacked package counts as done
    } cases[] = {
        { TDownLoadStep::dDownLoad, 11010048, 20971520, QStringLiteral(u"正在下载 mod_fgbrel_patch.zip (10.50 MB/20.00 MB)"),
            QColor(255, 255, 0), 1 },
        { TDownLoadStep::dUnZipFile, 40, 100, QStringLiteral(u"正在解压缩 mod_fgbrel_patch.zip (40/100)"), QColor(0, 255, 0), 2 },
    };
    for (const auto &c : cases) {
        Working(c.step, c.current, c.max);
        manager->Present();
        EXPECT_EQ(host->status, c.text);
        EXPECT_EQ(host->statusColour, c.colour) << c.text.toStdString();
        EXPECT_EQ(Current(), (TBarValues { 0, int(c.current), int(c.max) })) << c.text.toStdString();
        EXPECT_EQ(Overall(), (TBarValues { 0, c.overall, 2 })) << c.text.toStdString();
    }
}

TEST_F(DownPresenter, PackageNamesAreShownAsTheyAre)
{
    // The "%1" and "%2" in the name must reach the status literally, with no argument put in their
    // place.
    TDownLoadFile named { { QStringLiteral("patch %1 %2.zip"), {}, {}, {} }, TClientKind::Cocos, {} };
    Working(named, TDownLoadStep::dDownLoad, 0, 20971520);
    manager->Present();
    EXPECT_EQ(host->status, QStringLiteral(u"正在下载 patch %1 %2.zip (0.00 MB/20.00 MB)"));
    Working(named, TDownLoadStep::dUnZipFile, 40, 100);
    manager->Present();
    EXPECT_EQ(host->status, QStringLiteral(u"正在解压缩 patch %1 %2.zip (40/100)"));
}

TEST_F(DownPresenter, DownloadShowsItsSpeedOnceItCanBeTold)
{
    Working(TDownLoadStep::dDownLoad, 0, 20971520);
    manager->Present();
    EXPECT_EQ(host->status, QStringLiteral(u"正在下载 mod_fgbrel_patch.zip (0.00 MB/20.00 MB)"));
    // The pause gives a measurable elapsed time. The first Present has none, so no speed is shown;
    // the second adds a rate of 3145728 bytes = 3.00 MB over the pause.
    QThread::msleep(300);
    package.FWorkCountCur = 3145728;
    manager->Present();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(u"^正在下载 mod_fgbrel_patch.zip \\(3.00 MB/20.00 MB\\) [0-9]+\\.[0-9]{2} MB/s$"))
                    .match(host->status)
                    .hasMatch())
        << host->status.toStdString();
}

// The player may choose a server and play while a whole client is patched, but not while a
// package is unpacked into it or while it is not whole.
TEST_F(DownPresenter, TreeTakesAChoiceWhileTheClientIsWhole)
{
    const struct {
        const char *name;
        bool complete;
        TDownLoadStep step;
        bool enabled;
    } cases[] = {
        { "whole, downloading", true, TDownLoadStep::dDownLoad, true },
        { "whole, unpacking", true, TDownLoadStep::dUnZipFile, false },
        { "not whole", false, TDownLoadStep::dDownLoad, false },
    };
    for (const auto &c : cases) {
        // Each case overwrites the shared state, so the cases do not depend on one another.
        shared().ClientComplete = c.complete;
        Working(c.step, 1, 2);
        manager->Present();
        EXPECT_EQ(host->treeEnabled, c.enabled) << c.name;
    }
}

TEST_F(DownPresenter, PackagesBeyondTheBarsRangeAreScaled)
{
    // 5 GiB is 5368709120, past what an int bar holds. Scaling must keep the maximum positive and
    // the position at half of it.
    const qint64 size = qint64(5) << 30;
    Working(TDownLoadStep::dDownLoad, size / 2, size);
    manager->Present();
    ASSERT_TRUE(Current().has_value());
    EXPECT_GT(Current()->Max, 0);
    EXPECT_EQ(Current()->Position, Current()->Max / 2);
}

TEST_F(DownPresenter, BetweenPackagesTheStatusTextShows)
{
    shared().State = rsDownload;
    // With no current package the shared status text is shown. The current bar keeps its earlier
    // values, and the overall bar shows index 0 of 2.
    shared().CurrentFile = nullptr;
    manager->Present();
    EXPECT_EQ(host->status, TDownLoads::kDownloading);
    EXPECT_EQ(Current(), (TBarValues { 0, 0, 100 })); // untouched
    EXPECT_EQ(Overall(), (TBarValues { 0, 0, 2 }));
}

TEST_F(DownPresenter, FinishingThenDoneFillsTheBars)
{
    shared().State = rsFinish;
    shared().CurrentIndex = 1;
    shared().SetStatusText(TDownLoads::kFinished);
    // A zero maximum on the current bar is set before the finish, and the expected bars below
    // follow from it.
    host->bars[int(TDownBar::Current)] = TBarValues { 0, 5, 0 };
    manager->Present();
    EXPECT_EQ(host->status, TDownLoads::kFinished);
    EXPECT_EQ(Overall(), (TBarValues { 0, 1, 0 }));

    // The done state fills both bars to 1 of 1 and moves the run on to rsCleaned.
    shared().State = rsDone;
    manager->Present();
    EXPECT_EQ(Current(), (TBarValues { 0, 1, 1 }));
    EXPECT_EQ(Overall(), (TBarValues { 0, 1, 1 }));
    EXPECT_EQ(shared().State, rsCleaned);

    // Once cleaned, Present stops the running timer, colours the status green and enables the
    // tree.
    manager->FTimer.start();
    manager->Present();
    EXPECT_EQ(host->statusColour, QColor(0, 255, 0));
    EXPECT_FALSE(manager->FTimer.isActive());
    EXPECT_TRUE(host->treeEnabled);
}

TEST_F(DownPresenter, FailedRunEndsInRed)
{
    shared().State = rsCleaned;
    // A failed run shows red once it is cleaned.
    shared().Failed = true;
    manager->Present();
    EXPECT_EQ(host->statusColour, QColor(255, 0, 0));
}

TEST_F(DownPresenter, MessageReportedAfterTheRunsLastChangeStays)
{
    shared().State = rsFinish;
    shared().SetStatusText(TDownLoads::kFinished);
    manager->Present();
    // The host's status is changed behind the manager's back. The two later Present calls must not
    // repaint it, because the run state has not changed since.
    host->status = QStringLiteral(u"服务器状态良好"); // the login gate's report
    host->statusColour = QColor(0, 255, 255);
    shared().State = rsDone;
    manager->Present();
    manager->Present();
    EXPECT_EQ(host->status, QStringLiteral(u"服务器状态良好"));
    EXPECT_EQ(host->statusColour, QColor(0, 255, 255));
    EXPECT_TRUE(host->treeEnabled);
}

TEST_F(DownPresenter, WindowWithoutLabelOrBarsIsLeftAlone)
{
    // No label or bars: across all four states nothing is written to the status or colour. SetBar
    // would fail the test if it were called.
    manager->FLabel = manager->FCurBar = manager->FMaxBar = false;
    host->bars[0].reset();
    host->bars[1].reset();
    for (const int state : { int(rsDownload), int(rsFinish), int(rsDone), int(rsCleaned) }) {
        Working(TDownLoadStep::dDownLoad, 1, 2);
        shared().State = state;
        manager->Present();
    }
    EXPECT_TRUE(host->status.isEmpty());
    EXPECT_FALSE(host->statusColour.isValid());
    // The tree is still enabled even though the window has no label or bars.
    EXPECT_TRUE(host->treeEnabled);
}

} // namespace
} // namespace zelto
