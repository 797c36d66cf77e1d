// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/links.h"

#include "platform/applicationbundle.h"
#include "platform/mainbundle.h"

#include <QDate>
#include <QSysInfo>
#include <QStringList>

namespace {

// Builds the product's web and mail links and its short texts from values fixed at compile time.
// The terms and privacy pages hang off site() through this function, which adds a slash only where
// the path lacks one: "/app" gives "/app/terms", and so does "/app/". Both kinds of message go
// through mailto, and the version text taken from the bundle's info ends up in the one to support.
QUrl siteWith(const QString &component)
{
    QUrl url = Links::site();
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path.append(QLatin1Char('/'));
    url.setPath(path + component);
    return url;
}

QString textOr(const QVariantMap &info, const QString &key)
{
    const QVariant value = info.value(key);
    // Nothing is converted: a version stored as a number also reads as "?".
    return value.typeId() == QMetaType::QString ? value.toString() : QStringLiteral("?");
}

QUrl mailto(const QString &address, const QList<std::pair<QString, QString>> &fields)
{
    // Every field is percent-encoded whole, so that '&', '=', '+' and line breaks in a text
    // reach the mail program as written.
    QStringList pairs;
    // The value "a&b=c" becomes "a%26b%3Dc". Names are added as they are, so they must need no
    // encoding.
    for (const auto &[name, value] : fields)
        pairs.append(name + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    // The pairs are already encoded, so the query is parsed strictly; a malformed one makes the
    // URL invalid, which contactMailto checks for.
    url.setQuery(pairs.join(QLatin1Char('&')), QUrl::StrictMode);
    return url;
}

} // namespace

namespace Links {

QUrl site()
{
    return QUrl(QStringLiteral(UMBEL_SITE_URL));
}

QUrl shareURL()
{
    return site();
}

QUrl terms()
{
    return siteWith(QStringLiteral("terms"));
}

QUrl privacy()
{
    return siteWith(QStringLiteral("privacy"));
}

std::optional<QUrl> contactMailto(const QString &version, const QString &system)
{
    const QString address = QStringLiteral(UMBEL_SUPPORT_ADDRESS);
    if (address.isEmpty())
        return std::nullopt;
    const QUrl url = mailto(address, {{QStringLiteral("subject"), QStringLiteral("Umbel")},
                                      {QStringLiteral("body"), QStringLiteral("\n\n—\nUmbel ") + version +
                                                                   QStringLiteral(", ") + system}});
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> contactMailto()
{
    return contactMailto(version(), QSysInfo::prettyProductName());
}

QUrl shareMailto()
{
    // The empty address leaves the recipient for the user to fill in.
    return mailto({}, {{QStringLiteral("subject"), QStringLiteral("Umbel")},
                       {QStringLiteral("body"), shareText() + QStringLiteral("\n") + shareURL().toString()}});
}

QString shareText()
{
    return QStringLiteral("Umbel: folders for your Dock, right among your app icons.");
}

QString version(const QVariantMap &info)
{
    return textOr(info, QStringLiteral("CFBundleShortVersionString")) + QStringLiteral(" (") +
           textOr(info, QStringLiteral("CFBundleVersion")) + QStringLiteral(")");
}

QString version()
{
    // An unreadable bundle gives an empty map, and the text is then "? (?)".
    return version(ApplicationBundle::readInfo(MainBundle::path()).value_or(QVariantMap()));
}

QString ownerLine(int year)
{
    return QStringLiteral("© ") + QString::number(year) + QStringLiteral(" ") + QStringLiteral(UMBEL_OWNER_NAME);
}

QString ownerLine()
{
    return ownerLine(QDate::currentDate().year());
}

} // namespace Links
