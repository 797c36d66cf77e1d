// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/firstformatbundle.h"

#include "support/bundlefixture.h"

#include <QFile>

namespace {

// The bundle's Info.plist. kResources holds a digest under this file's path, so this text and that
// digest belong together, down to the last newline.
const char kInfo[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleExecutable</key><string>Umbel</string><key>CFBundleIdentifier</key><string>der.uzarudi.dazad.old-0000002a</string><key>UmbelName</key><string>Old</string></dict></plist>
)";

// Each entry under files is a 32-byte digest in base64, keyed by the path from the bundle's root;
// the symlink is recorded by its target instead. The two signature files are not listed.
const char kResources[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>files</key>
	<dict>
		<key>Contents/Info.plist</key>
		<data>
		8CChUUpj9WZJW3u9WYMamvNYWxZBDOycwseIlJQk9TM=
		</data>
		<key>Contents/MacOS/Umbel</key>
		<data>
		MGxsp0B1YDQHl4ZuB34FNietQJJ30bnaWBBvzkz3F8s=
		</data>
		<key>Contents/Resources/AppIcon.icns</key>
		<data>
		wtS0RqRM5U+rjgEVDiTdJPPYUMfBTc/jH2MhNB3YaHQ=
		</data>
	</dict>
	<key>symlinks</key>
	<dict>
		<key>Contents/Resources/Current.icns</key>
		<string>AppIcon.icns</string>
	</dict>
</dict>
</plist>
)";

// The identifier repeats CFBundleIdentifier from kInfo.
const char kDirectory[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>identifier</key>
	<string>der.uzarudi.dazad.old-0000002a</string>
	<key>resourcesHash</key>
	<data>
	ucy+Yv6ce/xRkH9yK6wnJl9+9oRIMf9WTbiMgiKJCF4=
	</data>
	<key>version</key>
	<integer>1</integer>
</dict>
</plist>
)";

} // namespace

namespace FirstFormatBundle {

// Writes the listed files first and the two signature files last, all from fixed bytes; nothing is
// signed here, so the contents have to stay those the signature was made for.
QString make(const QString &path)
{
    BundleFixture::writeFile(path + QStringLiteral("/Contents/Info.plist"), kInfo);
    const QString executable = path + QStringLiteral("/Contents/MacOS/Umbel");
    BundleFixture::writeFile(executable, "#!/bin/sh\nexit 0\n");
    // Mode 0750. kResources has no entry for permissions, so the mode is no part of what it
    // records.
    QFile::setPermissions(executable, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    BundleFixture::writeFile(path + QStringLiteral("/Contents/Resources/AppIcon.icns"), "icon");
    // The target is relative, exactly as the symlinks entry records it, so the link also holds
    // after the bundle is moved.
    QFile::link(QStringLiteral("AppIcon.icns"), path + QStringLiteral("/Contents/Resources/Current.icns"));
    BundleFixture::writeFile(path + QStringLiteral("/Contents/_CodeSignature/CodeResources"), kResources);
    BundleFixture::writeFile(path + QStringLiteral("/Contents/_CodeSignature/CodeDirectory"), kDirectory);
    return path;
}

} // namespace FirstFormatBundle
