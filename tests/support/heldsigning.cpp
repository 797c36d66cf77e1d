// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/heldsigning.h"

#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QFile>

// Installs a shell script as the signing tool and steers it through marker files in the folder,
// which works across process borders. The script leaves signing-started, then polls for the marker
// that release() or refuse() creates. Once released, it replaces itself with the real codesign,
// which gets the same arguments and gives its own exit status.
HeldSigning::HeldSigning(QString folder)
    : m_folder(std::move(folder))
{
    // 100 rounds of 0.05 seconds make the five-second limit. The paths stand in single quotes, so
    // the folder's name must not contain one.
    const QByteArray script = "#!/bin/sh\ntouch '" + QFile::encodeName(marker("signing-started")) + "'\ni=0\n"
                              "while [ ! -e '" + QFile::encodeName(marker("signing-released")) + "' ]; do\n"
                              "  if [ -e '" + QFile::encodeName(marker("signing-refused")) + "' ]; then echo 'signing refused' >&2; exit 1; fi\n"
                              "  i=$((i + 1))\n"
                              "  if [ $i -gt 100 ]; then echo 'nothing released the signing' >&2; exit 1; fi\n"
                              "  sleep 0.05\n"
                              "done\n"
                              "exec '" + QFile::encodeName(buildHelper(QStringLiteral("codesign"))) + "' \"$@\"\n";
    BundleFixture::useCodesignScript(marker("Signer.app"), script);
}

bool HeldSigning::waits() const
{
    return QFile::exists(marker("signing-started")) && !QFile::exists(marker("signing-released"));
}

void HeldSigning::release() const
{
    // The marker stays, so later signings pass without waiting.
    BundleFixture::writeFile(marker("signing-released"), {});
}

void HeldSigning::refuse() const
{
    BundleFixture::writeFile(marker("signing-refused"), {});
}

QString HeldSigning::marker(const char *name) const
{
    return m_folder + QLatin1Char('/') + QLatin1String(name);
}
