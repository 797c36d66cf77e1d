// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/stackentry.h"
#include "model/stacklayout.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

/** The panel's keyboard selection: arrow keys move it in the order the layout shows the
 *  entries, typing selects by name. The pointer takes the highlight over once it moves onto
 *  an item. One per panel; main thread only. */
class PanelSelection final : public QObject {
    Q_OBJECT

public:
    enum class Move { left, right, up, down };
    using TimePoint = std::chrono::steady_clock::time_point;
    /** Answers the present time. */
    using Clock = std::function<TimePoint()>;
    /** Answers the pointer's global position; only ever compared with itself. */
    using Pointer = std::function<QPointF()>;

    /** Typed characters that follow each other within this time extend the prefix. */
    static constexpr std::chrono::milliseconds typingTimeout{1000};

    /** Reads the steady clock and the system pointer. */
    explicit PanelSelection(QObject *parent = nullptr);
    PanelSelection(Clock clock, Pointer pointer, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(PanelSelection)

    /** The selected entry's identifier; it may name an entry that no longer exists. */
    const std::optional<QUuid> &id() const { return m_id; }
    /** Emits idChanged, also when the value is the same. */
    void setId(const std::optional<QUuid> &id);
    /** The type-to-select prefix so far. */
    const QString &typed() const { return m_typed; }
    /** Where the pointer was at the last arrow or typing key, if any since the last reset. */
    const std::optional<QPointF> &mouseAtKey() const { return m_mouseAtKey; }

    /** Drops the selection, the typed prefix and the pointer mark; the panel calls it on show. */
    void reset();
    /** The pointer entered an item: drops the selection unless the pointer has not moved
     *  since the last key (the item slid under it). */
    void mouseEntered();
    /** Moves through `entries` as `layout` shows them (`columns` for the grid); the first
     *  entry when nothing valid is selected; nothing at the ends. */
    void move(Move direction, const QList<StackEntry> &entries, StackLayout layout, int columns);
    /** Appends `characters` to the prefix (started afresh after more than a second) and selects
     *  the first entry whose name starts with it, ignoring case and accents. */
    void type(const QString &characters, const QList<StackEntry> &entries);
    /** The selected entry when it exists and can be opened (is not missing). */
    std::optional<StackEntry> launchable(const QList<StackEntry> &entries) const;

    /** The index a move from `index` leads to among `count` entries, or nothing when it
     *  leads off the ends or the layout has no such direction. */
    static std::optional<qsizetype> target(Move direction, qsizetype index, qsizetype count, StackLayout layout,
                                           int columns);
    /** A name as type-to-select compares it: case-folded, accents stripped, locale-free. */
    static QString folded(const QString &text);

Q_SIGNALS:
    void idChanged();

private:
    Clock m_clock;
    Pointer m_pointer;
    std::optional<QUuid> m_id;
    QString m_typed;
    /** Nothing stands for the distant past. */
    std::optional<TimePoint> m_lastTyped;
    std::optional<QPointF> m_mouseAtKey;
};
