// A server list of N servers in 100 groups (servers interleaved across the groups): parse,
// load into the model and group for the tree, at N = 1,000 to 10,000; the fill of the
// window's server tree from that model; and the whole way from the list's text to the filled
// tree. The complexity fits printed show how the time grows with N; it must stay near linear.
#include "BenchMode.h"
#include "BenchResults.h"

#include "app/uLogin.h"
#include "catalog/uServerList.h"
#include "ui/ServerTree.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kGroups = 100;

QString ServerListText(int servers, int groups)
{
    QString text = QStringLiteral("{\"srvRoot\":\"gate\",\"serverGroup\":[");
    for (int g = 0; g < groups; ++g)
        text += QStringLiteral("%1{\"name\":\"第%2区\",\"tag\":%3}").arg(g ? "," : "").arg(g + 1).arg(g + 1);
    text += QStringLiteral("],\"serverData\":[");
    for (int s = 0; s < servers; ++s) {
        text += QStringLiteral("%1{\"tag\":%2,\"srvid\":%3,\"srvname\":\"服务器%4\",\"port\":7100,\"state\":2,\"mainsrvid\":%5}")
                    .arg(s ? "," : "").arg(s % groups + 1).arg(s + 1).arg(s + 1).arg(s + 1);
    }
    return text + QStringLiteral("]}");
}

void LoadAndGroup(benchmark::State &state, int groups)
{
    const QString text = ServerListText(int(state.range(0)), groups);
    for (auto _ : state) {
        zelto::TServerInfo info;
        info.LoadServerListFromJSONString(text);
        benchmark::DoNotOptimize(zelto::ServerTreeOrder(info.ServerList));
    }
    state.SetComplexityN(state.range(0));
}

void BM_LoadAndGroup100Groups(benchmark::State &state)
{
    LoadAndGroup(state, kGroups);
}

// One group per server: the grouping's worst case.
void BM_LoadAndGroupOneServerPerGroup(benchmark::State &state)
{
    LoadAndGroup(state, int(state.range(0)));
}

// The controller fills the window's tree: headings, server nodes with their state text, the
// default node selected.
template <typename Work>
void WithServerTree(benchmark::State &state, Work work)
{
    zelto::TLauncherConfiguration record;
    record.sTitle.SetText(QStringLiteral("bench_catalogue_load"));
    zelto::TuClientApp app(record);
    zelto::TuTreeView tree(nullptr);
    app.TreeView = &tree;
    const QString text = ServerListText(int(state.range(0)), kGroups);
    work(app, text);
    state.SetComplexityN(state.range(0));
}

void BM_FillServerTree100Groups(benchmark::State &state)
{
    WithServerTree(state, [&state](zelto::TuClientApp &app, const QString &text) {
        app.ServerInfo().LoadServerListFromJSONString(text);
        for (auto _ : state)
            app.FillServerTree();
    });
}

// From the list's text to the filled tree, as when a new list arrives.
void BM_ListToTree100Groups(benchmark::State &state)
{
    WithServerTree(state, [&state](zelto::TuClientApp &app, const QString &text) {
        for (auto _ : state) {
            app.ServerInfo().ServerList.Clear();
            app.ServerInfo().LoadServerListFromJSONString(text);
            app.FillServerTree();
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    using namespace zelto::bench;
    TakeQuickOption(argc, argv);
    // The tree is a real widget, drawn nowhere; the controller keeps its settings files in a
    // folder of its own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir temporary;
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(temporary.path()));
    QApplication application(argc, argv);
    const QList<int> sizes = FullOrQuick(QList<int> { 1000, 2000, 5000, 10000 }, QList<int> { 500, 1000 });
    for (const TNamedBenchmark &each : { TNamedBenchmark { "BM_LoadAndGroup100Groups", BM_LoadAndGroup100Groups },
             { "BM_LoadAndGroupOneServerPerGroup", BM_LoadAndGroupOneServerPerGroup },
             { "BM_FillServerTree100Groups", BM_FillServerTree100Groups },
             { "BM_ListToTree100Groups", BM_ListToTree100Groups } }) {
        benchmark::internal::Benchmark *registered = benchmark::RegisterBenchmark(each.name, each.function);
        for (const int servers : sizes)
            registered->Arg(servers);
        registered->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)->MinTime(FullOrQuick(0.5, 0.05));
    }
    ResultReporter reporter;
    RunBenchmarks(argc, argv, reporter);
    const std::string largest = std::to_string(sizes.last());
    PrintResult("catalogue_load.servers", sizes.last(), "servers");
    return PrintTime(reporter, "catalogue_load.ours", "BM_ListToTree100Groups/" + largest) ? 0 : 1;
}
