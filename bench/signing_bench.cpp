// SPDX-License-Identifier: GPL-3.0-or-later
// Signing a bundle the size of a stack (a 40 MB executable and 200 small resources) next to
// `sha256sum` over the same files, the floor any signer that reads every byte must pay.
#include "platform/codesignature.h"
#include "ratioreporter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>


#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>

namespace {

constexpr qsizetype kExecutableBytes = 40 << 20;
constexpr int kResources = 200;

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Opening a file for writing does not create its missing parent folders.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray randomBytes(std::mt19937_64 &random, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; i += 8) {
        const quint64 word = random();
        // The last word is cut to what remains: with size 515 the final pass has i = 512 and
        // copies 3 bytes, where 8 would run past the buffer.
        std::memcpy(bytes.data() + i, &word, static_cast<std::size_t>(std::min<qsizetype>(8, size - i)));
    }
    return bytes;
}

/** The synthetic bundle, made once, and the files it holds outside its signature. */
struct Fixture {
    // Has to stay ahead of bundle, whose initializer reads dir.path(); members are initialized in
    // the order of their declaration.
    QTemporaryDir dir;
    QString bundle;
    QStringList files;
    qint64 bytes = 0;

    Fixture()
        : bundle(dir.path() + QStringLiteral("/Bench.app"))
    {
        // A fixed seed gives the same sizes and contents on every run. All draws share this
        // generator, so adding or reordering one changes everything after it.
        std::mt19937_64 random(20240611);
        writeFile(bundle + QStringLiteral("/Contents/Info.plist"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>CFBundleIdentifier</key><string>bench.signing</string></dict></plist>\n");
        writeFile(bundle + QStringLiteral("/Contents/MacOS/Umbel"), randomBytes(random, kExecutableBytes));
        for (int i = 0; i < kResources; ++i) {
            // Ranges from 512 to 49,663 bytes, as the remainder is at most 49,151.
            const qsizetype size = 512 + static_cast<qsizetype>(random() % (48 << 10));
            writeFile(bundle + QStringLiteral("/Contents/Resources/%1/item%2.dat").arg(i % 8).arg(i),
                      randomBytes(random, size));
        }
        // Listed before anything has signed the bundle, so sha256sum reads the same files however
        // often the other benchmarks have signed it.
        QDirIterator it(bundle, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files.append(it.next());
            // fileInfo() describes the entry that next() has just returned, so it has to come
            // second.
            bytes += it.fileInfo().size();
        }
    }
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

void signAdHoc(benchmark::State &state)
{
    Fixture &f = fixture();
    // From the second iteration on, the bundle already carries the signature made by the one
    // before.
    for (auto _ : state)
        CodeSignature::signAdHoc(f.bundle);
    state.SetBytesProcessed(state.iterations() * f.bytes);
}
BENCHMARK(signAdHoc)->Unit(benchmark::kMillisecond)->UseRealTime();

void verify(benchmark::State &state)
{
    Fixture &f = fixture();
    // Signed here, outside the timed loop, so that verify also works when a filter leaves out
    // signAdHoc.
    CodeSignature::signAdHoc(f.bundle);
    for (auto _ : state) {
        if (!CodeSignature::verify(f.bundle, {}).valid)
            state.SkipWithError("the bundle does not verify");
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}
BENCHMARK(verify)->Unit(benchmark::kMillisecond)->UseRealTime();

void sha256sum(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        QProcess process;
        // Sent to the null device, so that no time goes into piping the checksums back to this
        // process.
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(QStringLiteral("sha256sum"), f.files);
        // -1 lifts the default limit of 30 seconds; a program that could not be started also ends
        // up here, as a false return.
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            state.SkipWithError("sha256sum failed");
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}
// The hashing happens in a child process, which this process's own CPU time would miss, so wall
// time is what counts.
BENCHMARK(sha256sum)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // verify is timed but gets no ratio line, because it is not among the subjects.
    RatioReporter reporter("sha256sum", "sha256sum over the same files", {"signAdHoc"});
    return reporter.run(argc, argv);
}
