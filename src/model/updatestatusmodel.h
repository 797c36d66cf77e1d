// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/updaterecords.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

/** The state of software updates as the about window shows it: one line, and whether the
 *  automatic-check switch shows and how it stands. Recomputed from the update records on
 *  refresh(); `changed` is emitted after every refresh and every change of the switch, also
 *  when nothing differs. Main thread only. */
class UpdateStatusModel final : public QObject {
    Q_OBJECT

public:
    /** What the update line says. */
    struct Line {
        enum class Kind { unavailable, checked, offer, check, checkFailed, installFailed };

        Kind kind = Kind::check;
        /** The reason for `unavailable`, the day for `checked`, the version for `offer`. */
        QString text;

        bool operator==(const Line &) const = default;

        /** The words before the button; empty when the button stands alone. */
        QString statusText() const;
        /** The button's title; empty when there is no button. */
        QString buttonText() const;
    };

    struct Callbacks {
        /** The user asked for a check. */
        std::function<void()> check;
        std::function<bool()> readAutomaticChecks;
        std::function<void(bool)> setAutomaticChecks;
        /** The records as they stand now. */
        std::function<UpdateRecords()> records;
    };

    static inline const QString notForThisBuild = QStringLiteral("Updates: not available for this build");
    static inline const QString noBaseApp = QStringLiteral("Updates come with Umbel in Applications.");

    explicit UpdateStatusModel(Callbacks callbacks, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(UpdateStatusModel)

    Line line() const { return m_line; }
    bool showsSwitch() const { return m_showsSwitch; }
    bool automaticChecks() const { return m_automaticChecks; }

    /** Reads the records and the setting again. */
    void refresh();
    /** The line's button. */
    void check();
    /** The switch: the setting changes first, then the value shown. */
    void setAutomaticChecks(bool on);

    /** The line for these records, a check made on `today` (local time) reading "today". */
    static Line lineFor(const UpdateRecords &records, const QDate &today);
    /** "today", "yesterday", else the local date with the month abbreviated. */
    static QString describe(const QDateTime &date, const QDate &today);

Q_SIGNALS:
    void changed();

private:
    Callbacks m_callbacks;
    Line m_line;
    bool m_showsSwitch = false;
    bool m_automaticChecks = true;
};
