// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/codesignature.h"

#include "platform/boundedfile.h"
#include "platform/bundlesnapshot.h"
#include "platform/codedirectory.h"
#include "platform/coderesources.h"
#include "platform/libcrypto.h"
#include "platform/makersignature.h"
#include "platform/paths.h"
#include "platform/plistcodec.h"
#include "platform/plistfields.h"
#include "platform/systemerror.h"
#include "platform/uniquefd.h"

#include <QFile>
#include <QMap>
#include <QSet>


#include <cerrno>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CodeSignature {
namespace {

// Seals a bundle under Contents/_CodeSignature and checks such a seal. Signing takes a snapshot of
// the rest of the bundle, writes it as CodeResources, puts the SHA-256 of that list into
// CodeDirectory and, given a key, signs the bytes of CodeDirectory into CodeSignature. Checking
// follows the chain from the other end: signature to directory, directory to list, list to a new
// snapshot. Signing reports failure by throwing, while verify() turns errors into the text of its
// result.
const QString kSignatureFolder = QStringLiteral("Contents/_CodeSignature");
const QString kResourcesName = QStringLiteral("CodeResources");
const QString kDirectoryName = QStringLiteral("CodeDirectory");
const QString kSignatureName = QStringLiteral("CodeSignature");

// Overload resolution on the pointer type picks the matching free function, so MdContext and Key
// can share one stateless deleter.
struct Ssl {
    void operator()(EVP_MD_CTX *ctx) const { LibCrypto::EVP_MD_CTX_free(ctx); }
    void operator()(EVP_PKEY *key) const { LibCrypto::EVP_PKEY_free(key); }
    void operator()(BIO *bio) const { LibCrypto::BIO_free(bio); }
};
using MdContext = std::unique_ptr<EVP_MD_CTX, Ssl>;
using Key = std::unique_ptr<EVP_PKEY, Ssl>;

// Where clean-up or another call comes between the failure and this one, save errno first and pass
// it in, as openRoot() and writeAtomically() do.
[[noreturn]] void fail(const QString &action, int code = errno)
{
    throw SystemError(action, code);
}

// `name` must be a single component, because O_NOFOLLOW guards only the last one of a path. A
// nested folder is reached by chaining calls: Contents from the root, then _CodeSignature from
// Contents.
UniqueFd openFolder(int at, const char *name)
{
    return UniqueFd(::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

UniqueFd openRoot(const QString &bundle)
{
    // The bundle itself: a symlink at its path vouches for nothing, and what it leads to may
    // change without the link changing.
    UniqueFd root(::open(QFile::encodeName(bundle).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!root.valid()) {
        // Saved before isSymlink() and the message text are worked out, since either may change
        // errno.
        const int code = errno;
        // A link refused by O_NOFOLLOW reads as "not a directory"; say what it is.
        fail(QStringLiteral("opening ") + bundle, Paths::isSymlink(bundle) ? ELOOP : code);
    }
    return root;
}

/** A file below the bundle, reached without following any symlink; nothing when it is missing. */
std::optional<QByteArray> readOptional(int root, const QString &relative)
{
    const UniqueFd file = BundleSnapshot::openFile(root, relative);
    // Only ENOENT counts as missing, which includes a missing parent folder. A link in the way or
    // a lack of permission is thrown, so it does not pass for an unsigned bundle.
    if (!file.valid() && errno == ENOENT)
        return std::nullopt;
    if (!file.valid())
        fail(QStringLiteral("opening ") + relative);
    // openFile() has already set the O_NONBLOCK that readOpen() asks of its caller. A folder, a
    // FIFO or a file above maxSize comes back as an error and is thrown.
    BoundedFile::Reading reading = BoundedFile::readOpen(file.get(), PlistCodec::maxSize);
    if (reading.error)
        fail(QStringLiteral("reading ") + relative, reading.error);
    return std::move(reading.data);
}

// Gives the raw 32 bytes, not hex, because check() compares them directly with the resourcesHash
// of the code directory.
QByteArray sha256(const QByteArray &data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    LibCrypto::EVP_Digest(data.constData(), static_cast<std::size_t>(data.size()), digest, &size, LibCrypto::EVP_sha256(), nullptr);
    return QByteArray(reinterpret_cast<const char *>(digest), size);
}

/** Writes next to the final name and renames, so a reader never sees a half-written file. */
void writeAtomically(int folder, const QString &name, const QByteArray &data)
{
    const QByteArray finalName = name.toUtf8();
    // CodeResources, for example, is first written as .CodeResources.tmp. It lies in the same
    // folder because a rename cannot cross file systems, and since its name is not a known one, a
    // leftover would count as a stray item in check().
    const QByteArray temporary = '.' + finalName + ".tmp";
    const QString where = kSignatureFolder + QLatin1Char('/') + name;
    // O_EXCL makes an existing temporary file an error instead of writing into it. sign() calls
    // this on a folder it has just created, so none is expected.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    const UniqueFd fd(::openat(folder, temporary.constData(), flags, 0644));
    if (!fd.valid())
        fail(QStringLiteral("creating ") + where);
    // write() may take only part of the data: if 60 of 100 bytes are taken, the next round asks
    // for 40 from offset 60. Empty data skips the loop and still leaves an empty file to rename.
    for (qsizetype written = 0; written < data.size();) {
        const auto left = static_cast<std::size_t>(data.size() - written);
        const ssize_t put = ::write(fd.get(), data.constData() + written, left);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0) {
            // unlinkat() may change errno, and the reason to report is that of the failed write.
            const int code = errno;
            ::unlinkat(folder, temporary.constData(), 0);
            fail(QStringLiteral("writing ") + where, code);
        }
        written += put;
    }
    if (::renameat(folder, temporary.constData(), folder, finalName.constData()) != 0)
        fail(QStringLiteral("saving ") + where);
}

// A missing or malformed Info.plist gives an empty identifier instead of stopping the signing.
// Only the identifier is lost: a file that is there has been hashed by the snapshot like the
// others.
QString bundleIdentifier(int root)
{
    try {
        const std::optional<QByteArray> data = readOptional(root, QStringLiteral("Contents/Info.plist"));
        const std::optional<QVariantMap> info = data ? PlistFields::dictionary(*data) : std::nullopt;
        return info ? PlistFields::field<QString>(*info, QStringLiteral("CFBundleIdentifier")).value_or(QString())
                    : QString();
    } catch (const SystemError &) {
        return QString();
    }
}

Key parsePrivateKey(const QByteArray &pem)
{
    // A key that asks for a passphrase is refused rather than prompting on a terminal.
    const auto noPassphrase = [](char *, int, int, void *) { return -1; };
    const std::unique_ptr<BIO, LibCrypto::Free> bio(LibCrypto::BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
    Key key(bio ? LibCrypto::PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr) : nullptr);
    // OpenSSL queues its errors per thread. The queue is emptied whether or not the key was read,
    // so that a later call on this thread does not find old entries.
    LibCrypto::ERR_clear_error();
    // A failed BIO or a failed parse both arrive here as a null key. The type check matters to the
    // functions below, whose fixed buffers fit Ed25519 keys and signatures only.
    if (!key || LibCrypto::EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
        throw std::runtime_error("the signing key is not an unencrypted Ed25519 private key in PEM form");
    return key;
}

QByteArray rawPublicKey(EVP_PKEY *key)
{
    unsigned char raw[MakerSignature::publicKeySize];
    // Goes in as the room in the buffer and comes back as the bytes written. Any other length is
    // refused, so the returned array holds no unset bytes.
    std::size_t size = sizeof raw;
    if (LibCrypto::EVP_PKEY_get_raw_public_key(key, raw, &size) != 1 || size != sizeof raw) {
        LibCrypto::ERR_clear_error();
        throw std::runtime_error("the signing key has no usable public half");
    }
    return QByteArray(reinterpret_cast<const char *>(raw), MakerSignature::publicKeySize);
}

QByteArray signEd25519(EVP_PKEY *key, const QByteArray &message)
{
    const MdContext ctx(LibCrypto::EVP_MD_CTX_new());
    unsigned char signature[MakerSignature::signatureSize];
    std::size_t size = sizeof signature;
    const auto *bytes = reinterpret_cast<const unsigned char *>(message.constData());
    // Ed25519 does its own hashing, so the digest argument stays null and the message goes in
    // whole with one call; there is no update step for it.
    if (!ctx || LibCrypto::EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key) != 1
        || LibCrypto::EVP_DigestSign(ctx.get(), signature, &size, bytes, static_cast<std::size_t>(message.size())) != 1) {
        LibCrypto::ERR_clear_error();
        throw std::runtime_error("the signing key could not sign");
    }
    return QByteArray(reinterpret_cast<const char *>(signature), static_cast<qsizetype>(size));
}

/** The first difference between what was signed and what is there, or empty. */
template <typename T>
QString difference(const QMap<QString, T> &recorded, const QMap<QString, T> &present, const QString &kind)
{
    // Walks the recorded side first, so a missing or modified item is reported before an added
    // one. With a and b recorded but a and c present, the answer is that b is missing and c is not
    // reached. QMap keeps its keys sorted, so the same state gives the same answer each time.
    for (auto it = recorded.begin(); it != recorded.end(); ++it) {
        const auto found = present.find(it.key());
        if (found == present.end())
            return kind + QStringLiteral(" missing: ") + it.key();
        if (found.value() != it.value())
            return kind + QStringLiteral(" modified: ") + it.key();
    }
    for (auto it = present.begin(); it != present.end(); ++it) {
        if (!recorded.contains(it.key()))
            return kind + QStringLiteral(" added: ") + it.key();
    }
    return QString();
}

/** The first difference in what the format `version` records, or empty. */
QString difference(const BundleSnapshot &recorded, const BundleSnapshot &present, qint64 version)
{
    QString problem = difference(recorded.symlinks, present.symlinks, QStringLiteral("symlink"));
    if (problem.isEmpty())
        problem = difference(recorded.files, present.files, QStringLiteral("file"));
    // A version 1 list comes with empty folder and mode maps, so comparing them would report every
    // folder of the bundle as added.
    if (version == CodeDirectory::firstVersion || !problem.isEmpty())
        return problem;
    problem = difference(recorded.folders, present.folders, QStringLiteral("folder"));
    if (problem.isEmpty())
        problem = difference(recorded.fileModes, present.fileModes, QStringLiteral("permissions of file"));
    return problem;
}

/** The first item in the signature folder that signing does not write there, or empty: a
 *  file planted beside the signature would otherwise travel unsealed with every copy. */
QString strayInSignatureFolder(int root)
{
    const UniqueFd contents = openFolder(root, "Contents");
    const UniqueFd folder = contents.valid() ? openFolder(contents.get(), "_CodeSignature") : UniqueFd();
    if (!folder.valid())
        fail(QStringLiteral("opening ") + kSignatureFolder);
    // Excludes nothing, since no relative path is empty. take() also throws for special files,
    // hard-linked files and links leading out of the folder, so those never get to the checks
    // below.
    const BundleSnapshot held = BundleSnapshot::take(folder.get(), QString());
    static const QSet<QString> known{kResourcesName, kDirectoryName, kSignatureName};
    const auto name = [](const QString &item) { return kSignatureFolder + QLatin1Char('/') + item; };
    if (!held.folders.isEmpty())
        return name(held.folders.firstKey());
    if (!held.symlinks.isEmpty())
        return name(held.symlinks.firstKey());
    // A file created as 0644 keeps 0400 of the sealed bits, and the mask reduces that to 0. One
    // with mode 0755 keeps 0500, and the 0100 left over makes it a stray even under a known name.
    for (auto it = held.fileModes.begin(); it != held.fileModes.end(); ++it) {
        // Signing writes plain files, never executable or with special bits.
        if (!known.contains(it.key()) || (it.value() & ~qint64(S_IRUSR)) != 0)
            return name(it.key());
    }
    return QString();
}

// Both ways of signing end here; a null key means ad hoc, and the team is then dropped. `key` is
// only borrowed.
void sign(const QString &bundle, EVP_PKEY *key, const QString &teamIdentifier)
{
    const UniqueFd root = openRoot(bundle);
    // The signature folder is left out because its files depend on this snapshot and cannot be
    // part of it. check() must leave out the same path, or every bundle would differ.
    const BundleSnapshot snapshot = BundleSnapshot::take(root.get(), kSignatureFolder);
    // The hash covers these exact bytes, and the same buffer is written below. Encoding the list a
    // second time would tie the hash to bytes that need not be the ones on disk.
    const QByteArray resourcesData = PlistFields::encode(CodeResources::toPlist(snapshot), kResourcesName);
    // The team sits in the signed directory so that it cannot be swapped after signing.
    const CodeDirectory directory{CodeDirectory::currentVersion, bundleIdentifier(root.get()), sha256(resourcesData),
                                  key ? teamIdentifier : QString()};
    const QByteArray directoryData = PlistFields::encode(directory.toPlist(), kDirectoryName);

    // Written through the open Contents folder, so a Contents that is a symlink is refused.
    const UniqueFd contentsFolder = openFolder(root.get(), "Contents");
    if (!contentsFolder.valid())
        fail(QStringLiteral("opening ") + bundle + QStringLiteral("/Contents"));
    // Comes only after the snapshot and both lists are ready, so a bundle that cannot be read or
    // sealed fails with its former signature still in place.
    Paths::removeRecursively(bundle + QLatin1Char('/') + kSignatureFolder);
    // Fails if anything is still at this name, so the files below go into a new, empty folder.
    if (::mkdirat(contentsFolder.get(), "_CodeSignature", 0755) != 0)
        fail(QStringLiteral("creating ") + kSignatureFolder);
    const UniqueFd folder = openFolder(contentsFolder.get(), "_CodeSignature");
    if (!folder.valid())
        fail(QStringLiteral("opening ") + kSignatureFolder);
    writeAtomically(folder.get(), kResourcesName, resourcesData);
    writeAtomically(folder.get(), kDirectoryName, directoryData);
    if (key) {
        // Signs the same buffer that was written as CodeDirectory. Through the hash in it the
        // signature also covers the resource list, and through that the rest of the bundle.
        const MakerSignature signature{teamIdentifier, rawPublicKey(key), signEd25519(key, directoryData)};
        writeAtomically(folder.get(), kSignatureName, PlistFields::encode(signature.toPlist(), kSignatureName));
    }
}

QString signaturePath(const QString &name)
{
    return kSignatureFolder + QLatin1Char('/') + name;
}

/** Fills `result` from the signature files and the bundle; answers the problem, or empty. */
QString check(const QString &bundle, const QByteArray &makerPublicKey, Verification &result)
{
    const UniqueFd root = openRoot(bundle);
    const std::optional<QByteArray> directoryData = readOptional(root.get(), signaturePath(kDirectoryName));
    if (!directoryData)
        return QStringLiteral("the bundle is not signed");
    const std::optional<CodeDirectory> directory = CodeDirectory::parse(*directoryData);
    if (!directory)
        return QStringLiteral("the code directory is malformed");

    const std::optional<QByteArray> signatureData = readOptional(root.get(), signaturePath(kSignatureName));
    if (signatureData) {
        const std::optional<MakerSignature> signature = MakerSignature::parse(*signatureData);
        // The team in this file is not itself under the signature, while the one in the code
        // directory is, so the two must agree before the team is reported.
        if (!signature || signature->teamIdentifier != directory->teamIdentifier)
            return QStringLiteral("the maker signature is malformed");
        // Set before the signature is checked, so these two can be filled in a result that ends up
        // invalid; callers must look at `valid` as well.
        result.hasMakerSignature = true;
        result.teamIdentifier = signature->teamIdentifier;
        // The signature carries its own key, so a tampered code directory shows even to a
        // checker that knows no maker; whether that key is the maker's is a separate answer.
        if (!signature->verifies(*directoryData))
            return QStringLiteral("the maker signature does not match the code directory");
        // A different key is no problem in itself: the bundle can be valid with signedByMaker
        // false.
        result.signedByMaker = signature->publicKey == makerPublicKey;
    } else if (!directory->teamIdentifier.isEmpty()) {
        // sign() names a team only when it has a key, so removing the CodeSignature file alone
        // does not turn a maker-signed bundle into an ad-hoc one.
        return QStringLiteral("the maker signature is missing");
    }

    const std::optional<QByteArray> resourcesData = readOptional(root.get(), signaturePath(kResourcesName));
    if (!resourcesData)
        return QStringLiteral("the resource list is missing");
    // Compared before the list is parsed, so only the list that the directory names is
    // interpreted, and by the version which that directory states.
    if (sha256(*resourcesData) != directory->resourcesHash)
        return QStringLiteral("the resource list does not match the code directory");
    const std::optional<BundleSnapshot> recorded = CodeResources::parse(*resourcesData, directory->version);
    if (!recorded)
        return QStringLiteral("the resource list is malformed");
    // The snapshot below leaves the signature folder out, so whatever else lies in there has to be
    // caught here.
    if (const QString stray = strayInSignatureFolder(root.get()); !stray.isEmpty())
        return QStringLiteral("unsealed item in the signature folder: ") + stray;
    // Comes last because it reads every file of the bundle, while the steps before it need only
    // the signature folder.
    return difference(*recorded, BundleSnapshot::take(root.get(), kSignatureFolder), directory->version);
}

} // namespace

void signAdHoc(const QString &bundle)
{
    sign(bundle, nullptr, QString());
}

void signWithKey(const QString &bundle, const QByteArray &privateKeyPem, const QString &teamIdentifier)
{
    // An empty team is how an ad-hoc directory is recognised, so a key without a team would
    // contradict itself. This and the key are checked before sign() touches the bundle.
    if (teamIdentifier.isEmpty())
        throw std::runtime_error("a maker signature needs a team identifier");
    const Key key = parsePrivateKey(privateKeyPem);
    sign(bundle, key.get(), teamIdentifier);
}

Verification verify(const QString &bundle, const QByteArray &makerPublicKey)
{
    Verification result;
    try {
        // check() fills the other fields of the same object as it goes, so what it had set before
        // a problem or an exception stays in the result.
        result.problem = check(bundle, makerPublicKey, result);
    } catch (const Error &error) {
        result.problem = error.description();
    } catch (const std::exception &error) {
        result.problem = QString::fromUtf8(error.what());
    }
    // OpenSSL keeps per-thread state until the thread ends, and the threads that check bundles
    // (the bundle work queue's among them) may outlive OpenSSL's own clean-up at exit, which
    // would leave that state behind unreachable.
    if (LibCrypto::library().isOpen())
        LibCrypto::OPENSSL_thread_stop();
    // check() settles signedByMaker before it looks at the resources. If the key matches but a
    // file was modified, it is true at this point and must be cleared, so that it never stands
    // beside a problem.
    result.valid = result.problem.isEmpty();
    if (!result.valid)
        result.signedByMaker = false;
    return result;
}

} // namespace CodeSignature
