// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/defaults.h"
#include "platform/filestamp.h"
#include "platform/plistcodec.h"

#include "support/bundlefixture.h"
#include "support/capturinglog.h"
#include "support/filesizelimit.h"
#include "support/hostilefiles.h"
#include "support/permissionsenforced.h"
#include "support/testhome.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPoint>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Most tests use this one name. It holds only letters and dots, so the class accepts it as a
// domain, and fileFor appends ".plist" to it without further change.
const QString domain = QStringLiteral("der.uzarudi.dazad.test");

// The fixture's helpers look at the disk without asking a Defaults instance. A test can therefore
// compare what an instance reports with what the file really holds.
class DefaultsTest : public TestHome {
protected:
    // Spelled out by hand instead of being derived from Defaults::fileFor, so that fileFor itself
    // can be checked against it.
    QString preferences() const { return path(QStringLiteral(".config/umbel/preferences")); }

    /** What the domain's file holds, read without the class under test. */
    QVariantMap stored(const QString &name = domain) const
    {
        // A file that does not parse yields a map with one marker key, not an empty map. Otherwise
        // a comparison with QVariantMap() would pass on a damaged or absent file. A property list
        // whose root is no dictionary still gives an empty map, because toMap() converts it so.
        const auto parsed = PlistCodec::parse(BundleFixture::readFile(Defaults::fileFor(name)));
        return parsed ? parsed->toMap() : QVariantMap{{QStringLiteral("<unreadable>"), true}};
    }

    /** Every file below the test home's configuration folder. */
    QStringList configFiles() const
    {
        QStringList files;
        // Without Hidden and System the iterator would skip dot files and special entries, and a
        // stray file could stay unnoticed. A folder that does not exist gives an empty list.
        QDirIterator it(path(QStringLiteral(".config")), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        return files;
    }
};

/** A domain file that holds one value. */
void storeKept(const QString &file)
{
    // A named function fits the breakStore pointer of the case tables as well as a lambda without
    // captures does. The result of toXml is dereferenced unchecked, which holds because a
    // dictionary with one integer can be encoded.
    BundleFixture::writeFile(file, *PlistCodec::toXml(QVariantMap{{QStringLiteral("kept"), 1}}));
}

// Gives a distinct key for each pair, such as key(2, 7) = "w2.k7". Writers thus do not overwrite
// each other, and a lost write shows as an absent key.
QString key(int writer, int index)
{
    return QStringLiteral("w%1.k%2").arg(writer).arg(index);
}

} // namespace

// Compares one set of values through the file, the instance that wrote them and a new instance,
// then looks at what the writes left in the folder.
TEST_F(DefaultsTest, WritesLandInTheDomainFile)
{
    Defaults defaults(domain);
    // Constructing an instance must not create the file; the first write does that.
    EXPECT_FALSE(Defaults::domainExists(domain));
    EXPECT_EQ(Defaults::fileFor(domain), preferences() + QStringLiteral("/der.uzarudi.dazad.test.plist"));

    // Covers text, a whole number, a boolean, a date and a dictionary with a list inside. The date
    // is in UTC and has whole seconds, as an XML property list writes dates.
    const QVariantMap values{
        {QStringLiteral("name"), QStringLiteral("Work")},
        {QStringLiteral("count"), qint64(3)},
        {QStringLiteral("on"), true},
        {QStringLiteral("when"), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)},
        {QStringLiteral("record"), QVariantMap{{QStringLiteral("list"), QVariantList{qint64(1), 2.5}}}},
    };
    // The values go in by five separate writes, so the comparison of the whole map below also
    // shows that a later write carries the earlier keys along.
    for (auto it = values.begin(); it != values.end(); ++it)
        ASSERT_TRUE(defaults.setValue(it.key(), it.value()));

    EXPECT_TRUE(Defaults::domainExists(domain));
    EXPECT_EQ(stored(), values);
    EXPECT_EQ(defaults.dictionary(), values);
    // A new instance has seen none of the writes, so its values have to come from the file.
    EXPECT_EQ(Defaults(domain).dictionary(), values);
    // The temporary file of each write is gone; only the domain file and its lock remain.
    EXPECT_EQ(QDir(preferences()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("der.uzarudi.dazad.test.plist"), QStringLiteral("der.uzarudi.dazad.test.plist.lock")}));

    ASSERT_TRUE(defaults.remove(QStringLiteral("count")));
    // A property list has no null, so setting an invalid QVariant must drop the key, just as
    // remove() does for "count" above.
    ASSERT_TRUE(defaults.setValue(QStringLiteral("on"), QVariant()));
    EXPECT_FALSE(defaults.value(QStringLiteral("count")).isValid());
    EXPECT_FALSE(stored().contains(QStringLiteral("count")));
    EXPECT_FALSE(stored().contains(QStringLiteral("on")));
}

TEST_F(DefaultsTest, RemovingFromAMissingDomainCreatesNoFile)
{
    Defaults defaults(domain);
    // The key is already gone, which is the state asked for, so the call succeeds. It must not
    // create an empty file merely to record that.
    EXPECT_TRUE(defaults.remove(QStringLiteral("absent")));
    EXPECT_FALSE(Defaults::domainExists(domain));
    EXPECT_TRUE(defaults.dictionary().isEmpty());
}

TEST_F(DefaultsTest, SettingTheStoredValueAgainLeavesTheFileAlone)
{
    Defaults defaults(domain);
    ASSERT_TRUE(defaults.setValue(QStringLiteral("wanted"), true));
    const QString file = Defaults::fileFor(domain);
    const auto before = FileStamp::of(file);
    // An absent file gives an empty stamp, and two empty stamps are equal. Without this check the
    // comparison below could pass with no file at all.
    ASSERT_TRUE(before);

    // Another instance, as the next start of the stack would make it.
    EXPECT_TRUE(Defaults(domain).setValue(QStringLiteral("wanted"), true));
    EXPECT_EQ(FileStamp::of(file), before) << "rewritten though nothing changed";

    EXPECT_TRUE(Defaults(domain).setValue(QStringLiteral("wanted"), false));
    // The counterpart to the check above: a real change must alter the stamp, which proves that
    // the stamp can tell a rewrite from none.
    EXPECT_NE(FileStamp::of(file), before);
    EXPECT_EQ(stored().value(QStringLiteral("wanted")), false);

    // The same text as a number is another value.
    ASSERT_TRUE(defaults.setValue(QStringLiteral("size"), QStringLiteral("48")));
    ASSERT_TRUE(defaults.setValue(QStringLiteral("size"), qint64(48)));
    // Checks the type and not just the value. If the unchanged test compared texts, "48" and 48
    // would look alike, the second write would be skipped and the stored type would still be a
    // string.
    EXPECT_EQ(stored().value(QStringLiteral("size")).typeId(), QMetaType::LongLong);
}

TEST_F(DefaultsTest, InstancesSeeEachOthersWrites)
{
    Defaults first(domain);
    Defaults second(domain);
    // This read happens while there is no file. If the instance remembered that empty state, the
    // read after the other instance's write would fail.
    EXPECT_FALSE(second.value(QStringLiteral("colour")).isValid());

    ASSERT_TRUE(first.setValue(QStringLiteral("colour"), QStringLiteral("#112233")));
    EXPECT_EQ(second.string(QStringLiteral("colour")), QStringLiteral("#112233"));

    // Rewrites of the same size follow each other quickly; each still shows.
    for (int i = 0; i < 20; ++i) {
        // Padding to two digits keeps the length constant: 7 gives "#000007" and 19 gives
        // "#000019". The file size therefore does not change between rounds, so a reader that
        // compared sizes alone would return the previous colour.
        const QString value = QStringLiteral("#0000%1").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(second.setValue(QStringLiteral("colour"), value));
        ASSERT_EQ(first.string(QStringLiteral("colour")), value);
    }

    // Another program rewriting the file in place.
    BundleFixture::writeFile(Defaults::fileFor(domain),
                             *PlistCodec::toXml(QVariantMap{{QStringLiteral("colour"), QStringLiteral("#abcdef")},
                                                            {QStringLiteral("extra"), true}}));
    EXPECT_TRUE(first.synchronize());
    EXPECT_EQ(first.string(QStringLiteral("colour")), QStringLiteral("#abcdef"));
    // The second instance has not called synchronize(), so an ordinary read must notice the
    // foreign change as well.
    EXPECT_TRUE(second.boolean(QStringLiteral("extra")));

    // A write keeps what others stored meanwhile.
    ASSERT_TRUE(first.setValue(QStringLiteral("mine"), 1));
    // The write has to start from the current file and add its key to it. Writing back an older
    // copy held in memory would drop what the other program stored.
    EXPECT_TRUE(stored().contains(QStringLiteral("extra")));
}

TEST_F(DefaultsTest, ConcurrentWritersInOneProcessLoseNoKey)
{
    constexpr int writers = 4;
    constexpr int keysEach = 25;
    // The first round gives each thread an instance of its own, so the order has to be kept
    // between instances. The second has four threads call into one object. Different domain names
    // make both rounds start without a file.
    for (const bool shareOneInstance : {false, true}) {
        const QString name = shareOneInstance ? QStringLiteral("shared.instance") : QStringLiteral("own.instances");
        Defaults common(name);
        // Both flags are atomic because the reader thread and the main thread touch them without
        // another lock.
        std::atomic<bool> done{false};
        std::atomic<bool> shrank{false};
        // A reader must never see a half-written file: the key count only grows.
        std::thread reader([&] {
            Defaults watcher(name);
            qsizetype seen = 0;
            while (!done) {
                const qsizetype now = watcher.dictionary().size();
                // Keys are only added here, so a smaller count means the reader caught a bad
                // moment. A torn file would read as empty: after 40 keys the next count would be
                // 0, and the flag stays set from then on.
                if (now < seen)
                    shrank = true;
                seen = now;
            }
        });
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w)
            threads.emplace_back([&, w] {
                // The writer number is captured by value, since the loop variable moves on while
                // the thread runs. The other names are captured by reference and outlive the
                // threads, which are joined below.
                Defaults own(name);
                Defaults &defaults = shareOneInstance ? common : own;
                for (int i = 0; i < keysEach; ++i)
                    defaults.setValue(key(w, i), i);
            });
        for (auto &thread : threads)
            thread.join();
        // Set after the writers have finished, so that the reader watches during all of their
        // writes, and before its join, which would otherwise wait forever.
        done = true;
        reader.join();

        const QVariantMap values = stored(name);
        // Needed besides the loop below: an absent key reads as 0, which is also the right value
        // for index 0. The total of 4 * 25 = 100 catches that loss.
        EXPECT_EQ(values.size(), writers * keysEach) << name.toStdString();
        for (int w = 0; w < writers; ++w)
            for (int i = 0; i < keysEach; ++i)
                EXPECT_EQ(values.value(key(w, i)).toLongLong(), i);
        EXPECT_FALSE(shrank) << name.toStdString();
        // In the first round no writer used this instance, in the second all of them did. Either
        // way it must agree with the file.
        EXPECT_EQ(common.dictionary(), values);
    }
}

// Repeats the check across processes, where a mutex in ordinary memory has no effect and the
// writers must be kept apart by something the system shares, such as a file lock.
TEST_F(DefaultsTest, ConcurrentWriterProcessesLoseNoKey)
{
    constexpr int processes = 4;
    constexpr int keysEach = 20;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Built after the fork, so no child inherits an instance or its open state from the
            // parent.
            Defaults defaults(domain);
            bool ok = true;
            for (int i = 0; i < keysEach; ++i)
                ok = defaults.setValue(key(p, i), QStringLiteral("from %1").arg(getpid())) && ok;
            // Ends the child at once. A normal return would run the fixture's teardown and the
            // remaining tests in a copy of the parent. The exit code is how the result reaches the
            // parent.
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        // Waiting for all children also makes sure that their writes are finished before the
        // domain is read below.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QVariantMap values = Defaults(domain).dictionary();
    // The 4 * 20 = 80 keys are distinct, so the count alone reveals a loss. The last key of each
    // process is then looked up by name.
    EXPECT_EQ(values.size(), processes * keysEach);
    for (int p = 0; p < processes; ++p)
        EXPECT_TRUE(values.contains(key(p, keysEach - 1))) << p;
}

TEST_F(DefaultsTest, ConcurrentUpdatesOfOneKeyLoseNone)
{
    // Each thread has its own instance, so only the file lock keeps the steps apart.
    constexpr int threadCount = 4;
    constexpr int incrementsEach = 25;
    const QString counter = QStringLiteral("counter");
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&] {
            Defaults own(domain);
            // Reading and writing must happen under one hold of the lock. If two threads both read
            // 7 and both store 8, one step is lost and the total ends below 100. The first call
            // finds no value, which converts to 0, so it stores 1.
            for (int i = 0; i < incrementsEach; ++i)
                own.update(counter, [](const QVariant &stored) { return QVariant(stored.toLongLong() + 1); });
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(stored().value(counter).toLongLong(), threadCount * incrementsEach);
}

TEST_F(DefaultsTest, AnUpdateSeesOnlyTheStoredValueAndMayKeepOrRemoveIt)
{
    // An ordinary read of this key would return 1, yet the file does not hold it. That makes it
    // possible to see which of the two the update function is given.
    Defaults::registerDefaults({{QStringLiteral("registered"), 1}});
    Defaults defaults(domain);
    ASSERT_TRUE(defaults.setValue(QStringLiteral("kept"), 5));
    // Every write lands as a new file.
    const auto written = FileStamp::of(Defaults::fileFor(domain));

    // Starts as a valid value, so that finding it invalid afterwards proves the function ran and
    // received nothing.
    QVariant seen = QStringLiteral("not called");
    EXPECT_TRUE(defaults.update(QStringLiteral("registered"), [&](const QVariant &stored) {
        seen = stored;
        // An empty optional means that the stored state stays as it is. The update still counts as
        // successful, and the stamp compared below shows that nothing was written.
        return std::optional<QVariant>();
    }));
    EXPECT_FALSE(seen.isValid());
    EXPECT_TRUE(defaults.update(QStringLiteral("kept"), [&](const QVariant &stored) {
        seen = stored;
        return std::optional<QVariant>();
    }));
    EXPECT_EQ(seen.toLongLong(), 5);
    EXPECT_EQ(FileStamp::of(Defaults::fileFor(domain)), written);

    // This optional is not empty: it holds an invalid QVariant, which asks for removal. The two
    // must not be confused, as one keeps the value and the other deletes it.
    EXPECT_TRUE(defaults.update(QStringLiteral("kept"), [](const QVariant &) { return std::optional(QVariant()); }));
    EXPECT_EQ(stored(), QVariantMap());
    // Registered values belong to the class and not to an instance, so they would otherwise carry
    // over into later tests of the same process.
    Defaults::resetRegisteredForTesting();
}

// An update computes the new value from the old one, so it has to give up when the old one cannot
// be read. A plain setValue does not depend on it; there a later test expects the bad file to be
// set aside and the write to succeed.
TEST_F(DefaultsTest, AnUpdateOfAnUnreadableFileFailsAndChangesNothing)
{
    struct Case {
        const char *title;
        void (*breakStore)(const QString &file);
    };
    const Case cases[] = {
        {"no property list", [](const QString &file) { BundleFixture::writeFile(file, "<plist><dict><key>a</key>"); }},
        {"no dictionary", [](const QString &file) { BundleFixture::writeFile(file, *PlistCodec::toXml(QVariantList{1})); }},
        {"domain file is a folder", [](const QString &file) { QDir().mkpath(file + QStringLiteral("/inside")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // Clears what the previous case left, for example a folder standing where the next case
        // needs a file.
        QDir(path(QStringLiteral(".config"))).removeRecursively();
        const QString file = Defaults::fileFor(domain);
        c.breakStore(file);
        // Stays empty only for the folder case, since both file cases write some bytes. The check
        // at the end uses that to tell them apart.
        const QByteArray contents = QFileInfo(file).isFile() ? BundleFixture::readFile(file) : QByteArray();
        Defaults defaults(domain);
        CapturingLog log;
        bool called = false;
        EXPECT_FALSE(defaults.update(QStringLiteral("k"), [&](const QVariant &) {
            called = true;
            return std::optional(QVariant(1));
        }));
        // Calling the function with an invalid value would look like an absent key, and a counter,
        // for instance, would start over.
        EXPECT_FALSE(called);
        EXPECT_EQ(log.lines().size(), 1);
        if (contents.isEmpty()) {
            EXPECT_TRUE(QFileInfo(file).isDir());
        } else {
            EXPECT_EQ(BundleFixture::readFile(file), contents);
        }
    }
}

TEST_F(DefaultsTest, InvalidDomainNamesWriteNothing)
{
    // Covers path separators, a leading dot, the empty name, a blank, letters outside ASCII and a
    // control character.
    const QString invalid[] = {QStringLiteral("../x"),  QStringLiteral("a/b"),      QString(),
                               QStringLiteral(".hidden"), QStringLiteral("with space"), QStringLiteral("a\\b"),
                               QStringLiteral(".."),    QStringLiteral("grüße"),    QStringLiteral("x\ny")};
    CapturingLog log;
    for (const QString &name : invalid) {
        Defaults defaults(name);
        EXPECT_FALSE(Defaults::isValidDomain(name)) << name.toStdString();
        EXPECT_FALSE(defaults.isValid());
        EXPECT_EQ(Defaults::fileFor(name), QString());
        EXPECT_FALSE(defaults.setValue(QStringLiteral("k"), 1));
        EXPECT_FALSE(defaults.value(QStringLiteral("k")).isValid());
        EXPECT_FALSE(defaults.synchronize());
        EXPECT_FALSE(Defaults::domainExists(name));
    }
    // A name such as "../x" would resolve to a place beside the preferences folder, so the search
    // covers the whole configuration folder and also rules out lock files.
    EXPECT_EQ(configFiles(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("x.plist"))));
    // One log spans the loop. Nine names must give nine messages, although several calls are made
    // on each instance, so a refused domain is reported once and not per call.
    EXPECT_EQ(log.lines().size(), std::size(invalid));

    // The limits of the rule from the other side: capitals, digits, dashes and underscores pass,
    // and two dots are fine inside a name although ".." alone is refused.
    for (const char *name : {"com.apple.dock", "der.uzarudi.dazad.shared", "a-b_c.9", "A", "a..b"})
        EXPECT_TRUE(Defaults::isValidDomain(QString::fromLatin1(name))) << name;
}

TEST_F(DefaultsTest, RegisteredDefaultsSitUnderStoredValues)
{
    Defaults::registerDefaults({{QStringLiteral("size"), qint64(1)}, {QStringLiteral("layout"), QStringLiteral("grid")}});
    // A second registration replaces single keys and does not discard the rest: "size" goes from 1
    // to 2 while "layout" stays available.
    Defaults::registerDefaults({{QStringLiteral("size"), qint64(2)}});
    Defaults defaults(domain);
    Defaults other(QStringLiteral("another.domain"));

    EXPECT_EQ(defaults.integer(QStringLiteral("size")), 2);
    EXPECT_TRUE(other.contains(QStringLiteral("layout")));
    ASSERT_TRUE(defaults.setValue(QStringLiteral("size"), qint64(5)));
    EXPECT_EQ(defaults.integer(QStringLiteral("size")), 5);
    EXPECT_EQ(other.integer(QStringLiteral("size")), 2);
    // The dictionary lists stored values alone. If registered ones were mixed in, a caller could
    // not tell them from what the user has set.
    EXPECT_EQ(defaults.dictionary(), (QVariantMap{{QStringLiteral("size"), qint64(5)}}));
    EXPECT_FALSE(stored().contains(QStringLiteral("layout")));

    ASSERT_TRUE(defaults.remove(QStringLiteral("size")));
    // Removing the stored 5 uncovers the registered 2 again instead of leaving the key without a
    // value.
    EXPECT_EQ(defaults.integer(QStringLiteral("size")), 2);

    Defaults::resetRegisteredForTesting();
    // Both instances were made before the reset, so they must look registered values up at each
    // read instead of holding a copy.
    EXPECT_FALSE(defaults.contains(QStringLiteral("size")));
    EXPECT_FALSE(other.contains(QStringLiteral("layout")));
}

TEST_F(DefaultsTest, UnreadableFileReadsEmptyAndIsKeptAsideByTheNextWrite)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        bool sparseHuge;
    };
    // The garbage entry states its length of 10 because it begins with a zero byte, where a plain
    // literal would end. The last entry has no bytes; its flag has the file made by HostileFiles
    // instead.
    const Case cases[] = {
        {"truncated", "<plist><dict><key>a</key>", false},
        {"empty", "", false},
        {"garbage", QByteArray("\x00\xff garbage", 10), false},
        {"no dictionary", *PlistCodec::toXml(QVariantList{1, 2}), false},
        {"nested 20000 levels", HostileFiles::nestedXml(20000), false},
        {"larger than a property list may be", {}, true},
    };
    for (const Case &c : cases) {
        // Files set aside in an earlier case would otherwise be counted in this one.
        QDir(preferences()).removeRecursively();
        const QString file = Defaults::fileFor(domain);
        if (c.sparseHuge)
            HostileFiles::make(file, HostileFiles::Kind::sparseHuge);
        else
            BundleFixture::writeFile(file, c.bytes);
        // Taken before any access. For the huge file, whose contents are not read back, the size
        // is what shows that the file was moved aside whole.
        const qint64 size = QFileInfo(file).size();
        Defaults defaults(domain);
        EXPECT_TRUE(defaults.dictionary().isEmpty()) << c.name;

        // Lists the folder anew at each call, so the same lambda serves before the write, after it
        // and after the second write.
        const auto setAside = [this] {
            return QDir(preferences()).entryList({QStringLiteral("*.plist.unreadable-*")}, QDir::Files);
        };

        // Removing what is not there changes nothing, so nothing is written.
        EXPECT_TRUE(defaults.remove(QStringLiteral("absent"))) << c.name;
        EXPECT_EQ(setAside(), QStringList()) << c.name;
        EXPECT_EQ(QFileInfo(file).size(), size) << c.name;

        // Started after the read and the removal, so the single message expected below belongs to
        // the write.
        CapturingLog log;
        ASSERT_TRUE(defaults.setValue(QStringLiteral("fresh"), true)) << c.name;
        EXPECT_EQ(stored(), (QVariantMap{{QStringLiteral("fresh"), true}})) << c.name;
        const QStringList kept = setAside();
        ASSERT_EQ(kept.size(), 1) << c.name;
        const QString keptFile = preferences() + QLatin1Char('/') + kept.first();
        EXPECT_EQ(QFileInfo(keptFile).size(), size) << c.name;
        if (!c.sparseHuge) {
            EXPECT_EQ(BundleFixture::readFile(keptFile), c.bytes) << c.name;
        }
        ASSERT_EQ(log.lines().size(), 1) << c.name;
        // The message must give the full path of the kept file, since its name has a varying
        // suffix and could not be guessed from the domain.
        EXPECT_TRUE(log.lines().first().contains(keptFile)) << log.lines().first().toStdString();

        // The next write finds a readable file and keeps nothing else aside.
        ASSERT_TRUE(defaults.setValue(QStringLiteral("more"), 2)) << c.name;
        EXPECT_EQ(setAside(), kept) << c.name;
    }
}

TEST_F(DefaultsTest, ALinkedDomainFileStaysALinkAndWritesLandInItsTarget)
{
    const QString target = path(QStringLiteral("dotfiles/test.plist"));
    BundleFixture::writeFile(target, *PlistCodec::toXml(QVariantMap{{QStringLiteral("kept"), QStringLiteral("yes")}}));
    const QString file = Defaults::fileFor(domain);
    QDir().mkpath(preferences());
    // A relative link is resolved from the folder that holds it. Three steps up from
    // .config/umbel/preferences lead to the test home, and from there into dotfiles.
    ASSERT_TRUE(QFile::link(QStringLiteral("../../../dotfiles/test.plist"), file));

    Defaults defaults(domain);
    EXPECT_EQ(defaults.string(QStringLiteral("kept")), QStringLiteral("yes"));
    ASSERT_TRUE(defaults.setValue(QStringLiteral("added"), 1));
    // Renaming a new file onto the link's own path would replace the link with a plain file and
    // leave the target outdated.
    EXPECT_TRUE(QFileInfo(file).isSymLink());
    const QVariantMap expected{{QStringLiteral("kept"), QStringLiteral("yes")}, {QStringLiteral("added"), qint64(1)}};
    EXPECT_EQ(PlistCodec::parse(BundleFixture::readFile(target)), QVariant(expected));
    EXPECT_EQ(Defaults(domain).dictionary(), expected);
    // No temporary file is left beside the link or the target.
    EXPECT_EQ(QDir(path(QStringLiteral("dotfiles"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("test.plist")});

    // A link that leads nowhere is neither replaced nor followed into a new file.
    QFile::remove(file);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere/test.plist")), file));
    CapturingLog log;
    EXPECT_FALSE(defaults.setValue(QStringLiteral("added"), 2));
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(QFileInfo(file).isSymLink());
    // Looks for the folder and not just the file, so that creating the parent folders on the way
    // to a failed write is noticed too.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("nowhere"))));
}

TEST_F(DefaultsTest, FailedWritesAreLoggedAndChangeNothing)
{
    // Tells what has to be in force during the write for it to fail. With "always" the state
    // prepared by breakStore is enough; the other two are set up around the calls.
    enum class While { always, permissionsEnforced, diskFull };
    struct Case {
        const char *title;
        void (*breakStore)(const QString &file);
        While condition = While::always;
    };
    const Case cases[] = {
        {"preferences folder is a file",
         [](const QString &file) {
             QDir(QFileInfo(file).path()).removeRecursively();
             BundleFixture::writeFile(QFileInfo(file).path(), "x");
         }},
        {"lock is a folder", [](const QString &file) { QDir().mkpath(file + QStringLiteral(".lock")); }},
        {"domain file is a folder", [](const QString &file) { QDir().mkpath(file + QStringLiteral("/inside")); }},
        // A blocking read would wait for a writer forever, while holding the domain's lock.
        {"domain file is a named pipe", [](const QString &file) { HostileFiles::make(file, HostileFiles::Kind::fifo); }},
        {"domain file links to /dev/zero",
         [](const QString &file) { HostileFiles::make(file, HostileFiles::Kind::linkToDevZero); }},
        // Values it cannot read must not be replaced by the one it writes.
        {"domain file unreadable",
         [](const QString &file) {
             storeKept(file);
             QFile::setPermissions(file, {});
         },
         While::permissionsEnforced},
        {"disk full", storeKept, While::diskFull},
    };
    for (const Case &c : cases) {
        useTestHome(home());
        QDir(path(QStringLiteral(".config"))).removeRecursively();
        const QString file = Defaults::fileFor(domain);
        c.breakStore(file);
        // Taken after breakStore. Where no domain file exists the stamp is empty, and it must be
        // empty again at the end.
        const std::optional<FileStamp> before = FileStamp::of(file);
        Defaults defaults(domain);
        CapturingLog log;
        {
            // Lives in the inner block, so that the checks and the clean-up of the next round run
            // under ordinary conditions again.
            const std::optional<PermissionsEnforced> permissions =
                c.condition == While::permissionsEnforced ? std::make_optional<PermissionsEnforced>() : std::nullopt;
            // Root may read a file without any permission bits, so the write would succeed and the
            // case would prove nothing. The test stops here if permissions are not enforced.
            ASSERT_TRUE(!permissions || permissions->holds()) << c.title;
            // A limit of 0 bytes stands in for the full disk: creating a file works, but writing
            // data into it does not.
            const std::optional<FileSizeLimit> limit =
                c.condition == While::diskFull ? std::make_optional<FileSizeLimit>(0) : std::nullopt;
            EXPECT_FALSE(defaults.setValue(QStringLiteral("k"), 1)) << c.title;
            // A refused value must not linger in the instance's memory, or the program would work
            // with a setting that is lost at its next start.
            EXPECT_FALSE(defaults.value(QStringLiteral("k")).isValid()) << c.title;
        }
        ASSERT_EQ(log.lines().size(), 1) << c.title;
        EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("Umbel: defaults: cannot write domain ")))
            << log.lines().first().toStdString();
        EXPECT_EQ(FileStamp::of(file), before) << c.title;
        EXPECT_EQ(QDir(QFileInfo(file).path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList())
            << c.title << ": no temporary file is left";
    }
}

TEST_F(DefaultsTest, ValuesPlistsCannotHoldAreRefused)
{
    Defaults defaults(domain);
    ASSERT_TRUE(defaults.setValue(QStringLiteral("kept"), 1));
    CapturingLog log;
    // A QPoint has no counterpart in a property list. The next line hides one inside a dictionary,
    // so the check has to cover nested values and not just the outer one.
    EXPECT_FALSE(defaults.setValue(QStringLiteral("point"), QPoint(1, 2)));
    EXPECT_FALSE(defaults.setValue(QStringLiteral("nested"), QVariantMap{{QStringLiteral("p"), QPoint()}}));
    EXPECT_EQ(stored(), (QVariantMap{{QStringLiteral("kept"), qint64(1)}}));
    EXPECT_EQ(log.lines().size(), 2);
}

TEST_F(DefaultsTest, FollowsTheEnvironmentOfEachCall)
{
    Defaults defaults(domain);
    ASSERT_TRUE(defaults.setValue(QStringLiteral("where"), QStringLiteral("first")));
    // The folder is deleted when this object goes out of scope, so the test switches back to its
    // own home before the end.
    QTemporaryDir other;
    useTestHome(other.path());
    // The same instance must work out its path again at each call. A path kept from construction,
    // or values cached without regard to it, would return "first" here.
    EXPECT_FALSE(defaults.value(QStringLiteral("where")).isValid());
    ASSERT_TRUE(defaults.setValue(QStringLiteral("where"), QStringLiteral("second")));
    EXPECT_TRUE(QFileInfo::exists(other.path() + QStringLiteral("/.config/umbel/preferences/der.uzarudi.dazad.test.plist")));
    useTestHome(home());
    // Goes back with the same instance, which must not answer with the "second" it has just stored
    // elsewhere.
    EXPECT_EQ(defaults.string(QStringLiteral("where")), QStringLiteral("first"));
}

TEST_F(DefaultsTest, TypedReadsConvertLikeUserDefaults)
{
    // One stored value with the answer expected from each typed read. The three conversions are
    // independent, so a value may be true and still give the integer 0.
    struct Case {
        QVariant stored;
        QString text;
        bool boolean;
        qint64 integer;
    };
    // Some rows show where conversions part: " 42 " counts as 42 but keeps its blanks as text, 2.9
    // is cut to 2 and not rounded to 3, and 0.25 is true although its integer is 0. Booleans give
    // no text, and bytes or lists convert to nothing.
    const Case cases[] = {
        {QVariant(), QString(), false, 0},
        {QStringLiteral("hello"), QStringLiteral("hello"), false, 0},
        {QStringLiteral("YES"), QStringLiteral("YES"), true, 0},
        {QStringLiteral("true"), QStringLiteral("true"), true, 0},
        {QStringLiteral(" 42 "), QStringLiteral(" 42 "), true, 42},
        {QStringLiteral("0"), QStringLiteral("0"), false, 0},
        {QStringLiteral("no"), QStringLiteral("no"), false, 0},
        {true, QString(), true, 1},
        {false, QString(), false, 0},
        {qint64(7), QStringLiteral("7"), true, 7},
        {qint64(0), QStringLiteral("0"), false, 0},
        {2.9, QStringLiteral("2.9"), true, 2},
        {0.25, QStringLiteral("0.25"), true, 0},
        {QByteArray("1"), QString(), false, 0},
        {QVariantList{1}, QString(), false, 0},
    };
    Defaults defaults(domain);
    for (const Case &c : cases) {
        // All cases share one key, so each replaces the one before. The first stores an invalid
        // value, which amounts to removing an absent key and succeeds.
        ASSERT_TRUE(defaults.setValue(QStringLiteral("k"), c.stored));
        EXPECT_EQ(defaults.string(QStringLiteral("k")), c.text) << c.stored.toString().toStdString();
        EXPECT_EQ(defaults.boolean(QStringLiteral("k")), c.boolean) << c.stored.toString().toStdString();
        EXPECT_EQ(defaults.integer(QStringLiteral("k")), c.integer) << c.stored.toString().toStdString();
    }
}
