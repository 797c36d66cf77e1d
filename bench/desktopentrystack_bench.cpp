// SPDX-License-Identifier: GPL-3.0-or-later
// A stack of desktop entries as a user with many installed applications has it: 200 of them
// from the store's load to the panel's first painted frame, icons included (three in four
// named in the icon theme, the rest absolute paths), the same for a Dock click on the running
// stack (refresh and show), and a refresh of 1,000 with nothing changed next to its floor, one
// stat(2) per entry (separately, and in turns for the "ratio" counter); and the time from a
// click that starts an app of the stack to the store holding it as running, as the open panel
// shows it. Each load starts with Qt's icon-theme lookups forgotten, as in a stack process that
// has just started; "warm" means the files are in the page cache after the first iteration.
// Run with QT_QPA_PLATFORM=offscreen or under Xvfb.
#include "model/runningapps.h"
#include "model/stackstore.h"
#include "platform/defaults.h"
#include "platform/desktopentrylauncher.h"
#include "platform/themeicon.h"
#include "ui/stackpanel.h"
#include "ui/stackview.h"

#include "paintwatch.h"
#include "ratioreporter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

std::optional<QTemporaryDir> home;

QString domainFor(int count)
{
    return QStringLiteral("der.uzarudi.dazad.entries%1").arg(count);
}

QImage iconImage(int pixels, int index)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromHsv((index * 37) % 360, 160, 220));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, pixels, pixels), pixels / 5.0, pixels / 5.0);
    return image;
}

void write(const QString &path, const QByteArray &data)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
}

/** Once per size: `count` installed entries with icons, all in a stack of their own. */
const QString &prepare(int count)
{
    static std::map<int, QString> domains;
    if (const auto found = domains.find(count); found != domains.end())
        return found->second;
    const QString data = home->filePath(QStringLiteral(".local/share"));
    QStringList ids;
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("org.example.Bench%1x%2").arg(count).arg(i);
        QString icon = id;
        if (i % 4 == 3) {
            icon = data + QStringLiteral("/bench-icons/") + id + QStringLiteral(".png");
            iconImage(128, i).save(icon);
        } else {
            for (const int pixels : {48, 128}) {
                const QString folder = data + QStringLiteral("/icons/hicolor/%1x%1/apps").arg(pixels);
                QDir().mkpath(folder);
                iconImage(pixels, i).save(folder + u'/' + id + QStringLiteral(".png"));
            }
        }
        write(data + QStringLiteral("/applications/") + id + QStringLiteral(".desktop"),
              "[Desktop Entry]\nType=Application\nName=Bench App " + QByteArray::number(i)
                  + "\nName[de]=Prüfprogramm " + QByteArray::number(i) + "\nExec=true %U\nIcon=" + icon.toUtf8()
                  + "\nCategories=Utility;\n");
        ids.append(id + QStringLiteral(".desktop"));
    }
    StackStore(domainFor(count)).add(ids);
    return domains[count] = domainFor(count);
}

void loadToFirstFrame(benchmark::State &state)
{
    const QString &domain = prepare(int(state.range(0)));
    for (auto _ : state) {
        ThemeIcon::reload();
        auto store = std::make_unique<StackStore>(domain);
        auto panel = std::make_unique<StackPanel>(*store, StackActions{});
        PaintWatch watch;
        panel->view().installEventFilter(&watch);
        panel->show(QPointF(600, 10));
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        state.PauseTiming();
        if (store->entries().size() != state.range(0) || store->entries().front().isMissing)
            state.SkipWithError("the entries did not load");
        panel->hide();
        QCoreApplication::processEvents();
        // Taking the stack down is no part of its load; closing its inotify descriptor alone
        // waits some 13 ms for the kernel.
        panel.reset();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(loadToFirstFrame)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

/** A Dock click on a stack that runs already: the store refreshes, the panel shows. */
void clickToFirstFrame(benchmark::State &state)
{
    StackStore store(prepare(int(state.range(0))));
    StackPanel panel(store, {});
    PaintWatch watch;
    panel.view().installEventFilter(&watch);
    for (auto _ : state) {
        store.refresh();
        watch.painted = false;
        panel.show(QPointF(600, 10));
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        state.PauseTiming();
        panel.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(clickToFirstFrame)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

/** Waits for the store's running apps to hold the app or not, letting the event loop sleep
 *  between events as a stack process does. */
void waitUntilRunning(const StackStore &store, const StackEntry &app, bool running)
{
    while (store.running().contains(app.path) != running)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

/** A panel click on an app that does not run: the launch, as the stack starts it, to the
 *  running dot. The store follows the running apps as while the panel shows. */
void launchToRunning(benchmark::State &state)
{
    const QString data = home->filePath(QStringLiteral(".local/share"));
    const QString program = data + QStringLiteral("/bench-bin/runner");
    QDir().mkpath(data + QStringLiteral("/bench-bin"));
    if (!QFile::exists(program) && !QFile::copy(QStringLiteral("/bin/sleep"), program))
        qFatal("cannot copy the program to %s", qPrintable(program));
    write(data + QStringLiteral("/applications/org.example.Runner.desktop"),
          "[Desktop Entry]\nType=Application\nName=Runner\nExec=" + program.toUtf8() + " 600\n");
    const QString domain = QStringLiteral("der.uzarudi.dazad.runner");
    StackStore(domain).add({QStringLiteral("org.example.Runner.desktop")});
    StackStore store(domain);
    store.followRunningApps(true);
    const StackEntry app = store.entries().value(0);
    if (app.isMissing || store.running().contains(app.path)) {
        state.SkipWithError("the app is missing or runs already");
        return;
    }
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        DesktopEntryLauncher::open(app.path);
        waitUntilRunning(store, app, true);
        slowest = std::max(slowest, double(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        RunningApps::quit(app);
        waitUntilRunning(store, app, false);
        state.ResumeTiming();
    }
    state.counters["slowest_ms"] = slowest;
}
BENCHMARK(launchToRunning)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void perEntry(benchmark::State &state)
{
    state.counters["per_entry"] = benchmark::Counter(double(state.range(0)),
                                                     benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/** The floor: one stat(2) per entry, its path encoded beforehand. */
class StatEachEntry {
public:
    explicit StatEachEntry(const StackStore &store)
    {
        for (const StackEntry &entry : store.entries())
            m_paths.append(QFile::encodeName(entry.path));
    }

    void operator()() const
    {
        struct stat status {};
        for (const QByteArray &path : m_paths)
            benchmark::DoNotOptimize(::stat(path.constData(), &status));
    }

private:
    QList<QByteArray> m_paths;
};

void statEachEntry(benchmark::State &state)
{
    const StackStore store(prepare(int(state.range(0))));
    const StatEachEntry statEach(store);
    for (auto _ : state)
        statEach();
    perEntry(state);
}
BENCHMARK(statEachEntry)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void refreshUnchanged(benchmark::State &state)
{
    StackStore store(prepare(int(state.range(0))));
    for (auto _ : state)
        store.refresh();
    perEntry(state);
}
BENCHMARK(refreshUnchanged)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

/** The refresh and its floor taken in turns, so that both meet the machine in the same state:
 *  the cost of a path walk drifts by half between runs on a shared machine, and the ratio of
 *  two separate runs drifts with it. */
void refreshAgainstStat(benchmark::State &state)
{
    StackStore store(prepare(int(state.range(0))));
    const StatEachEntry statEach(store);
    qint64 statTime = 0;
    qint64 refreshTime = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        statEach();
        statTime += timer.nsecsElapsed();
        timer.start();
        store.refresh();
        refreshTime += timer.nsecsElapsed();
    }
    state.counters["ratio"] = double(refreshTime) / double(std::max<qint64>(statTime, 1));
}
BENCHMARK(refreshAgainstStat)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A home of its own, so the stack's defaults and the searched folders are the benchmark's.
    home.emplace();
    for (const auto &[name, relative] : {std::pair{"HOME", ""}, {"XDG_CONFIG_HOME", "/.config"},
                                          {"XDG_DATA_HOME", "/.local/share"}, {"XDG_RUNTIME_DIR", "/.run"},
                                          {"XDG_DATA_DIRS", "/system"}})
        qputenv(name, QFile::encodeName(home->path() + QString::fromUtf8(relative)));
    QApplication app(argc, argv);
    // The fade would make every hide wait; the painted frames are the same.
    Defaults(QStringLiteral("NSGlobalDomain")).setValue(QStringLiteral("reduceMotion"), true);
    RatioReporter reporter("statEachEntry", "one stat per entry", {"refreshUnchanged"});
    const int result = reporter.run(argc, argv);
    home.reset();
    return result;
}
