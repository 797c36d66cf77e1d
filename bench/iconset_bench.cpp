// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering a stack's icon: one PNG per size, the ten PNGs of an iconset, and the whole
// icon file (the ten renders, the iconset folder and the iconutil helper's run).
#include "bundles/iconrenderer.h"
#include "platform/icnsfile.h"
#include "platform/mainbundle.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const StackIdentity identity{QStringLiteral("Work"), QStringLiteral("#E8833A")};

/** Four app icons the size the Dock icon controller loads them at, with transparent margins. */
QList<QImage> sampleApps()
{
    QList<QImage> apps;
    for (const QColor color : {QColor(230, 70, 60), QColor(60, 180, 90), QColor(250, 190, 40), QColor(40, 120, 230)}) {
        QImage image(512, 512, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(50, 50, 412, 412), 92, 92);
        apps.append(image);
    }
    return apps;
}

void pngAtSize(benchmark::State &state)
{
    const QList<QImage> apps = sampleApps();
    for (auto _ : state)
        benchmark::DoNotOptimize(IconRenderer::png(identity, apps, int(state.range(0))));
}
BENCHMARK(pngAtSize)->RangeMultiplier(2)->Range(16, 1024)->Unit(benchmark::kMillisecond);

void iconsetPngs(benchmark::State &state)
{
    const QList<QImage> apps = sampleApps();
    for (auto _ : state) {
        for (const IcnsFile::IconsetImage &image : IcnsFile::iconsetImages())
            benchmark::DoNotOptimize(IconRenderer::png(identity, apps, image.pixels));
    }
}
BENCHMARK(iconsetPngs)->Unit(benchmark::kMillisecond);

void writeICNS(benchmark::State &state)
{
    const QList<QImage> apps = sampleApps();
    QTemporaryDir folder;
    const QString destination = folder.filePath(QStringLiteral("Work.icns"));
    for (auto _ : state)
        IconRenderer::writeICNS(identity, apps, destination);
}
BENCHMARK(writeICNS)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // writeICNS runs the iconutil helper of the build-tree bundle.
    MainBundle::setPathForTesting(QStringLiteral(UMBEL_BENCH_BUNDLE));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
