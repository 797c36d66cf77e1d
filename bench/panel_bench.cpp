// SPDX-License-Identifier: GPL-3.0-or-later
// How long the stack panel takes from show() to its first painted frame, for 10 and 200 apps in
// each layout, and how long a refit takes (a setting changes while the panel is open, until the
// new content is painted). Run with QT_QPA_PLATFORM=offscreen or under Xvfb.
#include "model/stackstore.h"
#include "panel/panelmetrics.h"
#include "platform/defaults.h"
#include "support/testhome.h"
#include "ui/sampleapps.h"
#include "ui/stackpanel.h"
#include "ui/stackview.h"

#include "paintwatch.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

/** One throwaway home with stacks of 10 and 200 sample apps, made once. */
struct Stacks {
    QTemporaryDir home;
    std::map<int, QString> domains;

    Stacks()
    {
        useTestHome(home.path());
        // The fade would make every hide wait 0.1 s; the painted frames are the same.
        Defaults(QStringLiteral("NSGlobalDomain")).setValue(QStringLiteral("reduceMotion"), true);
        for (const int count : {10, 200}) {
            const QString domain = QStringLiteral("der.uzarudi.dazad.bench%1").arg(count);
            StackStore(domain).add(
                SampleApps::makeMany(home.path() + QStringLiteral("/Apps%1").arg(count), count));
            domains[count] = domain;
        }
    }
};

Stacks &stacks()
{
    static Stacks shared;
    return shared;
}

void waitForPaint(PaintWatch &watch)
{
    watch.painted = false;
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct Open {
    StackStore store;
    StackPanel panel;
    PaintWatch watch;

    Open(int count, StackLayout layout)
        : store(stacks().domains.at(count))
        , panel(store, {})
    {
        store.setLayout(layout);
        panel.view().installEventFilter(&watch);
    }
};

void BM_ShowToFirstFrame(benchmark::State &state)
{
    const auto layout = static_cast<StackLayout>(state.range(1));
    Open open(static_cast<int>(state.range(0)), layout);
    for (auto _ : state) {
        open.panel.show(QPointF(600, 10));
        waitForPaint(open.watch);
        state.PauseTiming();
        open.panel.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(StackLayouts::raw(open.store.effectiveLayout()).toStdString() + " shown");
}

void BM_Refit(benchmark::State &state)
{
    const auto layout = static_cast<StackLayout>(state.range(1));
    Open open(static_cast<int>(state.range(0)), layout);
    open.panel.show(QPointF(600, 10));
    waitForPaint(open.watch);
    bool large = false;
    for (auto _ : state) {
        large = !large;
        open.store.setIconSize(large ? IconSize::large : IconSize::medium);
        waitForPaint(open.watch);
    }
    state.SetLabel(StackLayouts::raw(open.store.effectiveLayout()).toStdString() + " shown");
}

void layouts(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgNames({"apps", "layout"});
    for (const int count : {10, 200}) {
        for (const StackLayout layout : StackLayouts::all)
            benchmark->Args({count, static_cast<int>(layout)});
    }
    benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ShowToFirstFrame)->Apply(layouts);
BENCHMARK(BM_Refit)->Apply(layouts);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
