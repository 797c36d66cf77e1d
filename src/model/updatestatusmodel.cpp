// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/updatestatusmodel.h"

#include <QLocale>

using Kind = UpdateStatusModel::Line::Kind;

QString UpdateStatusModel::Line::statusText() const
{
    switch (kind) {
    // The text is already a full sentence, put there by lineFor, so no words are added.
    case Kind::unavailable:
        return text;
    case Kind::checked:
        return QStringLiteral("Checked ") + text;
    case Kind::offer:
        return QStringLiteral("Version ") + text + QStringLiteral(" is available");
    case Kind::check:
        return {};
    case Kind::checkFailed:
        return QStringLiteral("Couldn't check for updates");
    case Kind::installFailed:
        return QStringLiteral("Update couldn't be installed");
    }
    // Reached only by a value outside the enum, since each kind returns from its own case.
    return {};
}

QString UpdateStatusModel::Line::buttonText() const
{
    switch (kind) {
    case Kind::unavailable:
        return {};
    case Kind::checked:
    case Kind::check:
        return QStringLiteral("Check for Updates…");
    case Kind::offer:
        return QStringLiteral("Update…");
    case Kind::checkFailed:
    case Kind::installFailed:
        return QStringLiteral("Try Again");
    }
    return {};
}

UpdateStatusModel::UpdateStatusModel(Callbacks callbacks, QObject *parent)
    : QObject(parent)
    , m_callbacks(std::move(callbacks))
{
}

void UpdateStatusModel::refresh()
{
    // Calling an empty std::function throws, hence the test. Without the callback, the default
    // records say there is no base app, so the line reads noBaseApp and the switch is hidden.
    const UpdateRecords records = m_callbacks.records ? m_callbacks.records() : UpdateRecords();
    m_line = lineFor(records, QDate::currentDate());
    m_showsSwitch = records.baseApp == UpdateRecords::BaseApp::found;
    // While the switch is hidden the last value is kept unread; with no reader, the setting counts
    // as on.
    if (m_showsSwitch)
        m_automaticChecks = m_callbacks.readAutomaticChecks ? m_callbacks.readAutomaticChecks() : true;
    Q_EMIT changed();
}

void UpdateStatusModel::check()
{
    // The line stays as it is here; an outcome shows only once refresh() reads the records again.
    if (m_callbacks.check)
        m_callbacks.check();
}

void UpdateStatusModel::setAutomaticChecks(bool on)
{
    if (m_callbacks.setAutomaticChecks)
        m_callbacks.setAutomaticChecks(on);
    // Taken from the argument, not read back; the next refresh() that shows the switch reads the
    // setting itself.
    m_automaticChecks = on;
    Q_EMIT changed();
}

UpdateStatusModel::Line UpdateStatusModel::lineFor(const UpdateRecords &records, const QDate &today)
{
    switch (records.baseApp) {
    case UpdateRecords::BaseApp::unavailableBuild:
        return {Kind::unavailable, notForThisBuild};
    case UpdateRecords::BaseApp::none:
        return {Kind::unavailable, noBaseApp};
    case UpdateRecords::BaseApp::found:
        break;
    }
    const auto &offer = records.offer;
    const auto &status = records.status;
    // An install that failed after this offer was found is told instead of the offer.
    if (offer && status && status->result == UpdateStatus::Result::installFailed && status->date >= offer->foundAt)
        return {Kind::installFailed, {}};
    // An install failure at 9:00 with an offer found at 10:00 still shows the offer; with both at
    // 10:00 the failure wins. A failed check never hides an offer.
    if (offer)
        return {Kind::offer, offer->version};
    if (!status)
        return {Kind::check, {}};
    switch (status->result) {
    case UpdateStatus::Result::ok:
        return {Kind::checked, describe(status->date, today)};
    case UpdateStatus::Result::checkFailed:
        return {Kind::checkFailed, {}};
    case UpdateStatus::Result::installFailed:
        return {Kind::installFailed, {}};
    }
    return {Kind::check, {}};
}

QString UpdateStatusModel::describe(const QDateTime &date, const QDate &today)
{
    // Converted first because `today` is a local date: 23:30 UTC on 4 May is already 5 May at
    // UTC+2.
    const QDate day = date.toLocalTime().date();
    if (day == today)
        return QStringLiteral("today");
    // Calendar days count, not hours: a check at 23:50 reads "yesterday" at 00:10. A date after
    // today falls through to the written form.
    if (day == today.addDays(-1))
        return QStringLiteral("yesterday");
    return QLocale().toString(day, QStringLiteral("d MMM yyyy"));
}
