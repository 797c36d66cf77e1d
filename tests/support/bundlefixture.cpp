// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/bundlefixture.h"

#include "platform/mainbundle.h"
#include "platform/plistcodec.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace BundleFixture {

// Creates the missing parent folders, then replaces whatever the file held. A file that can't be
// opened is passed over without a report, so callers notice only from what is on disk afterwards.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// A missing or unreadable file gives the same empty array as an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString make(const QString &path, const QVariantMap &extraInfo, const QByteArray &script)
{
    QVariantMap info{{QStringLiteral("CFBundleExecutable"), QStringLiteral("Umbel")},
                     {QStringLiteral("CFBundleIdentifier"), QStringLiteral("der.uzarudi.dazad.fixture")},
                     {QStringLiteral("CFBundleName"), QFileInfo(path).completeBaseName()}};
    // Inserting replaces an equal key, so extraInfo can override the three defaults as well as add
    // to them.
    for (auto it = extraInfo.begin(); it != extraInfo.end(); ++it)
        info.insert(it.key(), it.value());
    writeFile(path + QStringLiteral("/Contents/Info.plist"), PlistCodec::toXml(info).value_or(QByteArray()));
    const QString executable = path + QStringLiteral("/Contents/MacOS/Umbel");
    writeFile(executable, script);
    // A newly written file has no execute permission, so the script could not be started without
    // this.
    QFile::setPermissions(executable, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    QDir().mkpath(path + QStringLiteral("/Contents/Resources"));
    return path;
}

bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).path());
    // If the folder `to` already exists, cp puts the copy inside it instead. A cp that cannot
    // start gives -2, which also counts as failure.
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}) == 0;
}

void useCodesignScript(const QString &path, const QByteArray &script)
{
    copyTree(buildBundle(), path);
    const QString codesign = path + QStringLiteral("/Contents/Helpers/codesign");
    // Removed first: writing through a link would change the build tree's own helper.
    QFile::remove(codesign);
    writeFile(codesign, script);
    // Removing the old helper took its execute permission with it. The build tree's codesign does
    // the sealing, as the copy's own is now the test's script.
    QFile::setPermissions(codesign, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Sealed again, so that the copy can also be the source of a new stack.
    QProcess::execute(buildHelper(QStringLiteral("codesign")), {QStringLiteral("--force"), QStringLiteral("--sign"), QStringLiteral("-"), path});
    MainBundle::setPathForTesting(path);
}

} // namespace BundleFixture
