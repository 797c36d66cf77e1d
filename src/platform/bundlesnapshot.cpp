// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bundlesnapshot.h"

#include "platform/libcrypto.h"
#include "platform/systemerror.h"


#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns an open bundle folder into a BundleSnapshot in two passes. The first walks the tree and
// records links, folders, permission bits and the files with their sizes; the second reopens each
// file by its relative path and hashes it, with a helper thread when there is much to read. Both
// passes open things relative to folder descriptors and refuse links, so a tree that changes in
// between cannot redirect a read through a symlink. A failure in either pass is thrown, and no
// partial snapshot is returned.
constexpr std::size_t kReadChunk = 1 << 20;
// Below this much data a second thread costs more than it saves.
constexpr qint64 kParallelBytes = 8 << 20;

// The default argument is evaluated at each call, so errno must still be that of the failed
// operation; pass a code where errno says nothing about the problem.
[[noreturn]] void fail(const QString &action, int code = errno)
{
    throw SystemError(action, code);
}

struct FileEntry {
    QString path;
    qint64 size = 0;
};

// What walk() gathers before any content is read: `files` goes on to hashFiles(), the three maps
// move into the snapshot as they are.
struct Listing {
    std::vector<FileEntry> files;
    QMap<QString, QString> symlinks;
    QMap<QString, qint64> folders;
    QMap<QString, qint64> fileModes;
};

/** One thread's SHA-256 state and read buffer, reused for every file it hashes. */
class FileHasher {
public:
    FileHasher()
        : m_ctx(LibCrypto::EVP_MD_CTX_new())
        , m_buffer(kReadChunk)
    {
    }

    QByteArray hash(int root, const QString &relative)
    {
        const UniqueFd fd = BundleSnapshot::openFile(root, relative);
        struct stat info {};
        if (!fd.valid() || ::fstat(fd.get(), &info) != 0)
            fail(QStringLiteral("opening ") + relative);
        // The walk listed a regular file here, so another type means it was replaced since.
        // openFile() does not wait on a FIFO, which is why one can get this far and be refused.
        if (!S_ISREG(info.st_mode))
            fail(relative + QStringLiteral(" changed while it was read"), EAGAIN);
        ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
        // Initialising again resets the context, so one hasher can take file after file. A context
        // that the constructor failed to allocate is reported here too.
        if (!m_ctx || LibCrypto::EVP_DigestInit_ex(m_ctx.get(), LibCrypto::EVP_sha256(), nullptr) != 1)
            fail(QStringLiteral("hashing ") + relative, ENOMEM);
        // Reads to the end of the file rather than to the listed size, so a file that grew or
        // shrank since the walk is hashed as it is now. An empty file gets the digest of no input.
        for (;;) {
            const ssize_t got = ::read(fd.get(), m_buffer.data(), m_buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                fail(QStringLiteral("reading ") + relative);
            if (got == 0)
                break;
            LibCrypto::EVP_DigestUpdate(m_ctx.get(), m_buffer.data(), static_cast<std::size_t>(got));
        }
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        LibCrypto::EVP_DigestFinal_ex(m_ctx.get(), digest, &size);
        return QByteArray(reinterpret_cast<const char *>(digest), size);
    }

private:
    std::unique_ptr<EVP_MD_CTX, LibCrypto::Free> m_ctx;
    std::vector<char> m_buffer;
};

// Decoding replaces invalid bytes, so only valid UTF-8 survives the round trip: a lone byte FF
// comes back as EF BF BD and is refused. Names must survive it because openFile() turns the stored
// path back into bytes.
QString fromFileName(const QByteArray &bytes, const QString &where)
{
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        fail(where + QStringLiteral(": name is not UTF-8"), EILSEQ);
    return text;
}

/** A link resolves inside the bundle when it climbs only at its start and never above the
 *  bundle's root; every component after that descends (into real folders or other such links). */
bool staysInside(const QString &link, const QString &target)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')))
        return false;
    // The number of folders the link may climb. For Contents/Frameworks/A it is 2: the target
    // ../../x ends at 0 and passes, ../../../x reaches -1 and fails.
    qsizetype depth = link.count(QLatin1Char('/'));
    bool descending = false;
    for (const QString &part : target.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        // After a named part, ".." is refused even if the count would allow it: that part may
        // itself be a link, and then its parent is not the folder the text suggests.
        if (part != QLatin1String(".."))
            descending = true;
        else if (descending || --depth < 0)
            return false;
    }
    return true;
}

QString linkTarget(int folder, const QByteArray &name, const QString &relative)
{
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t size = ::readlinkat(folder, name.constData(), target.data(), static_cast<std::size_t>(target.size()));
    // readlinkat() cuts a long target without an error, so a completely filled buffer counts as
    // too long.
    if (size < 0 || size >= target.size())
        fail(QStringLiteral("reading the link ") + relative, size < 0 ? errno : ENAMETOOLONG);
    target.truncate(size);
    const QString text = fromFileName(target, relative);
    if (!staysInside(relative, text))
        fail(relative + QStringLiteral(" links outside the bundle"), EINVAL);
    return text;
}

void walk(int folder, const QString &prefix, const QString &excluded, Listing &listing)
{
    // closedir() also closes the descriptor given to fdopendir(). The duplicate is spent on that,
    // and `folder` stays open for its owner and for the fstatat() and openat() calls below.
    const int listFd = ::dup(folder);
    DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        fail(QStringLiteral("listing ") + (prefix.isEmpty() ? QStringLiteral("the bundle") : prefix));
    }
    const std::unique_ptr<DIR, int (*)(DIR *)> closer(dir, ::closedir);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QString base = prefix.isEmpty() ? QString() : prefix + QLatin1Char('/');
        const QString relative = base + fromFileName(name, base + QString::fromUtf8(name));
        // Skipping a folder here skips all below it, since it is never entered. The match is on
        // the whole relative path, so an item of the same name elsewhere is still listed.
        if (relative == excluded)
            continue;
        struct stat info {};
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            fail(QStringLiteral("reading ") + relative);
        const qint64 sealedMode = info.st_mode & BundleSnapshot::sealedModeBits;
        if (S_ISDIR(info.st_mode)) {
            listing.folders.insert(relative, sealedMode);
            // O_NOFOLLOW again, because the folder may have been swapped for a link since
            // fstatat() looked at it.
            const UniqueFd sub(::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!sub.valid())
                fail(QStringLiteral("opening ") + relative);
            walk(sub.get(), relative, excluded, listing);
        } else if (S_ISREG(info.st_mode)) {
            if (info.st_nlink > 1)
                fail(relative + QStringLiteral(" has more than one hard link"), EMLINK);
            listing.files.push_back({relative, info.st_size});
            listing.fileModes.insert(relative, sealedMode);
        } else if (S_ISLNK(info.st_mode)) {
            listing.symlinks.insert(relative, linkTarget(folder, name, relative));
        } else {
            fail(relative + QStringLiteral(" is neither a file, a folder nor a symlink"), EINVAL);
        }
    }
}

/** The SHA-256 of every file, on two threads when there is enough to read. */
QMap<QString, QByteArray> hashFiles(int root, std::vector<FileEntry> files)
{
    // Largest first, so that the threads finish at about the same time.
    std::sort(files.begin(), files.end(), [](const FileEntry &a, const FileEntry &b) { return a.size > b.size; });
    qint64 total = 0;
    for (const FileEntry &file : files)
        total += file.size;
    // A single file is never split, so one of 100 MiB stays on one thread, while two of 5 MiB and
    // 4 MiB pass the 8 MiB mark and are shared.
    const bool parallel = total >= kParallelBytes && files.size() > 1 && std::thread::hardware_concurrency() > 1;

    // Sized up front and never resized: `next` hands each index to one thread, so the threads
    // write to separate slots without a lock.
    std::vector<QByteArray> digests(files.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorMutex;
    const auto work = [&] {
        FileHasher hasher;
        for (std::size_t i = next++; i < files.size() && !failed; i = next++) {
            try {
                digests[i] = hasher.hash(root, files[i].path);
            } catch (...) {
                // Only the first exception is kept. Setting `failed` keeps the other thread from
                // starting another file, though it finishes the one it is reading.
                const std::lock_guard guard(errorMutex);
                if (!error)
                    error = std::current_exception();
                failed = true;
            }
        }
    };
    {
        // The end of this block joins the helper. `error` and `digests` may only be read after it,
        // when no thread can still write to them.
        std::vector<std::jthread> helpers;
        if (parallel)
            helpers.emplace_back(work);
        work();
    }
    if (error)
        std::rethrow_exception(error);

    QMap<QString, QByteArray> result;
    for (std::size_t i = 0; i < files.size(); ++i)
        result.insert(files[i].path, digests[i]);
    return result;
}

} // namespace

BundleSnapshot BundleSnapshot::take(int root, const QString &excluded)
{
    Listing listing;
    walk(root, QString(), excluded, listing);
    return BundleSnapshot{hashFiles(root, std::move(listing.files)), std::move(listing.symlinks),
                          std::move(listing.folders), std::move(listing.fileModes)};
}

UniqueFd BundleSnapshot::openFile(int root, const QString &relative)
{
    // A link swapped in after the listing must not lead the read out of the bundle.
    const QList<QByteArray> parts = relative.toUtf8().split('/');
    UniqueFd folder;
    // Borrowed, never closed through `at`. For Contents/MacOS/app the loop opens Contents from
    // `root` and MacOS from Contents, and the last call opens app from MacOS. Each openat()
    // finishes before its result replaces the folder it started from.
    int at = root;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        folder = UniqueFd(::openat(at, parts[i].constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder.valid())
            return UniqueFd();
        at = folder.get();
    }
    // O_NONBLOCK keeps a FIFO put in the file's place from blocking the open. The type is not
    // checked here, so callers must do that before they rely on the content.
    return UniqueFd(::openat(at, parts.last().constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
}
