// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/updaterecordsstandin.h"

#include "bundles/bundleinfo.h"
#include "model/runningapps.h"
#include "model/shareddefaults.h"
#include "model/stackidentity.h"
#include "model/stackstore.h"
#include "platform/defaults.h"
#include "platform/paths.h"

#include <QDateTime>

#include <algorithm>
#include <optional>

namespace {

/** A base app that can be followed. */
struct Target {
    // Canonical, as resolve() passes it in; offers and statuses are matched against this spelling.
    QString path;
    qint64 build = 0;
    // Nothing when the shared suite names no development feed.
    std::optional<QString> feed;
};

// Accepts only a string that is a whole decimal number: "120" gives 120, while "1.2", an empty
// string or a value stored as a number gives nothing.
std::optional<qint64> buildNumber(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 build = value.toString().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(build) : std::nullopt;
}

std::optional<QString> developmentFeed()
{
    const Defaults *suite = SharedDefaults::suite();
    const QString feed = suite ? suite->string(UpdateRecordsStandIn::developmentFeedKey) : QString();
    return feed.isEmpty() ? std::nullopt : std::optional<QString>(feed);
}

// Makes a target of the bundle at `path` if its identifier is exactly the base app's, it is no
// clone and its build number can be read. resolve() uses it for running and installed copies
// alike.
std::optional<Target> evaluate(const QString &path)
{
    const std::optional<QVariantMap> info = BundleInfo::read(path);
    if (!info || info->value(QStringLiteral("CFBundleIdentifier")) != StackIdentity::identifierPrefix ||
        StackIdentity::isClone(path))
        return std::nullopt;
    const std::optional<qint64> build = buildNumber(info->value(QStringLiteral("CFBundleVersion")));
    if (!build)
        return std::nullopt;
    // Builds carry no feed of their own yet; only the development feed makes one updatable.
    return Target{path, *build, developmentFeed()};
}

// A target is set only together with `found`; the default stands for no base app at all.
struct Resolution {
    UpdateRecords::BaseApp kind = UpdateRecords::BaseApp::none;
    std::optional<Target> target;
};

// Running copies come first, in the order of the list, and the first usable one wins whatever its
// build. Installed copies are looked at only when no base app runs.
Resolution resolve(const QList<RunningApplication> &runningApps)
{
    QStringList running;
    for (const RunningApplication &app : runningApps) {
        const QString path = Paths::canonical(app.bundlePath);
        // Several processes of one bundle share a canonical path and are listed once.
        if (app.bundleIdentifier == StackIdentity::identifierPrefix && !app.bundlePath.isEmpty() && !running.contains(path))
            running.append(path);
    }
    for (const QString &path : running) {
        if (const auto target = evaluate(path))
            return {UpdateRecords::BaseApp::found, target};
    }
    // A base app runs but none can be followed. The search ends here, so an installed copy doesn't
    // take the place of the one in use.
    if (!running.isEmpty())
        return {UpdateRecords::BaseApp::unavailableBuild, std::nullopt};
    // Keeps the order of installedBaseApps(), which settles ties: of builds 110, 120 and 120 the
    // second entry wins.
    QList<Target> targets;
    for (const QString &installed : StackIdentity::installedBaseApps()) {
        if (const auto target = evaluate(Paths::canonical(installed)))
            targets.append(*target);
    }
    if (targets.isEmpty())
        return {};
    // The highest build; of equal ones the first found.
    const auto best = std::max_element(targets.begin(), targets.end(),
                                       [](const Target &a, const Target &b) { return a.build < b.build; });
    return {UpdateRecords::BaseApp::found, *best};
}

// The offer in the shared suite, if it was made by this very copy, for the same feed and for a
// higher build.
std::optional<AvailableUpdate> offerFor(const Target &target)
{
    const Defaults *suite = SharedDefaults::suite();
    if (!suite)
        return std::nullopt;
    const auto offer = AvailableUpdate::fromDictionary(suite->value(AvailableUpdate::key).toMap(),
                                                       QDateTime::currentDateTimeUtc());
    if (!offer || offer->producerPath != target.path || target.feed != offer->feedURL)
        return std::nullopt;
    // Compared as numbers, since as text "99" would sort above "100". For a target of build 120 an
    // offer of 121 passes and one of 120 is dropped.
    const std::optional<qint64> build = buildNumber(offer->build);
    if (!build || *build <= target.build)
        return std::nullopt;
    return offer;
}

// Read from the base app's own domain, while offers come from the shared suite.
std::optional<UpdateStatus> statusFor(const Target &target)
{
    const auto domain = StackStore::defaults(StackIdentity::identifierPrefix);
    if (!domain)
        return std::nullopt;
    const auto status = UpdateStatus::fromDictionary(domain->value(UpdateStatus::key).toMap());
    // A status that names no producer is accepted for any target; one that names another copy is
    // dropped.
    if (!status || (status->producerPath && *status->producerPath != target.path))
        return std::nullopt;
    return status;
}

} // namespace

namespace UpdateRecordsStandIn {

UpdateRecords read(const QList<RunningApplication> &running)
{
    const Resolution resolution = resolve(running);
    // The kind is passed on even without a target, so the caller can tell a base app that can't be
    // followed from none at all.
    if (!resolution.target)
        return {resolution.kind, std::nullopt, std::nullopt};
    return {resolution.kind, offerFor(*resolution.target), statusFor(*resolution.target)};
}

UpdateRecords read()
{
    return read(RunningApps::live());
}

bool automaticChecks()
{
    const auto domain = StackStore::defaults(StackIdentity::identifierPrefix);
    // Only a stored Boolean counts. A missing value or one of another type, such as the text
    // "false", leaves the checks on.
    if (!domain || domain->value(automaticChecksKey).typeId() != QMetaType::Bool)
        return true;
    return domain->boolean(automaticChecksKey);
}

void setAutomaticChecks(bool on)
{
    // Without a domain nothing is written, and the caller isn't told.
    if (const auto domain = StackStore::defaults(StackIdentity::identifierPrefix))
        domain->setValue(automaticChecksKey, on);
}

} // namespace UpdateRecordsStandIn
