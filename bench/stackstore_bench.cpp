// SPDX-License-Identifier: GPL-3.0-or-later
// The stack store with 10, 100 and 1000 apps: opening it (reading, resolving and drawing every
// entry) and refreshing it, with nothing changed and with one app moved. Each result also
// shows the time per entry, so that the growth is visible.
#include "model/stackstore.h"

#include "platform/plistcodec.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <optional>

namespace {

std::optional<QTemporaryDir> home;

QString domainFor(int count)
{
    return QStringLiteral("der.uzarudi.dazad.bench%1").arg(count);
}

QString appsFolder(int count)
{
    return home->filePath(QStringLiteral("Applications/Bench%1").arg(count));
}

/** Once per size: `count` small bundles, added to a stack of their own. */
void prepare(int count)
{
    static std::map<int, bool> prepared;
    if (prepared[count])
        return;
    const QByteArray info = *PlistCodec::toXml(QVariantMap{{QStringLiteral("CFBundleExecutable"), QStringLiteral("Umbel")}});
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString app = QStringLiteral("%1/App%2.app").arg(appsFolder(count)).arg(i);
        QDir().mkpath(app + QStringLiteral("/Contents"));
        QFile file(app + QStringLiteral("/Contents/Info.plist"));
        if (file.open(QIODevice::WriteOnly))
            file.write(info);
        paths.append(app);
    }
    StackStore(domainFor(count)).add(paths);
    prepared[count] = true;
}

void setEntryCounter(benchmark::State &state)
{
    state.counters[QStringLiteral("per_entry").toStdString()] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void load(benchmark::State &state)
{
    const int count = int(state.range(0));
    prepare(count);
    for (auto _ : state) {
        StackStore store(domainFor(count));
        benchmark::DoNotOptimize(store.entries().size());
    }
    setEntryCounter(state);
}
BENCHMARK(load)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void refreshUnchanged(benchmark::State &state)
{
    const int count = int(state.range(0));
    prepare(count);
    StackStore store(domainFor(count));
    for (auto _ : state)
        store.refresh();
    setEntryCounter(state);
}
BENCHMARK(refreshUnchanged)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void refreshOneMoved(benchmark::State &state)
{
    const int count = int(state.range(0));
    prepare(count);
    StackStore store(domainFor(count));
    // The first app goes back and forth between its folder and a subfolder, so every refresh
    // finds it moved and follows its bookmark.
    const QString places[] = {QStringLiteral("%1/App0.app").arg(appsFolder(count)),
                              QStringLiteral("%1/Moved/App0.app").arg(appsFolder(count))};
    QDir().mkpath(appsFolder(count) + QStringLiteral("/Moved"));
    int at = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir().rename(places[at], places[1 - at]);
        at = 1 - at;
        state.ResumeTiming();
        store.refresh();
    }
    QDir().rename(places[at], places[0]);
    store.refresh();
    setEntryCounter(state);
}
BENCHMARK(refreshOneMoved)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A home of its own, so the stack's defaults and the searched folders are the benchmark's.
    home.emplace();
    for (const auto &[name, relative] : {std::pair{"HOME", ""}, {"XDG_CONFIG_HOME", "/.config"},
                                          {"XDG_DATA_HOME", "/.local/share"}, {"XDG_RUNTIME_DIR", "/.run"}})
        qputenv(name, QFile::encodeName(home->path() + QString::fromUtf8(relative)));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    home.reset();
    return 0;
}
