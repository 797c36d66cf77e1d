// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/panelselection.h"

#include <QCursor>

#include <algorithm>

// Holds the highlighted entry as an identifier and changes it on arrow keys, typed text and
// pointer movement. Each change goes through setId, which signals idChanged. The entries are
// handed in on each call and not kept, so move and launchable look the identifier up again and
// cope with one that is gone. move and type record the pointer's position, and mouseEntered
// compares with it to tell real movement from items sliding under a resting pointer. Time and
// pointer come from two functions; this constructor supplies the real ones.
PanelSelection::PanelSelection(QObject *parent)
    : PanelSelection([] { return std::chrono::steady_clock::now(); }, [] { return QPointF(QCursor::pos()); }, parent)
{
}

PanelSelection::PanelSelection(Clock clock, Pointer pointer, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_pointer(std::move(pointer))
{
}

void PanelSelection::setId(const std::optional<QUuid> &id)
{
    m_id = id;
    Q_EMIT idChanged();
}

void PanelSelection::reset()
{
    // Cleared before setId so that a directly connected slot already sees the reset state.
    // m_lastTyped may stay, since its age only decides whether to clear a prefix that is now
    // empty.
    m_typed.clear();
    m_mouseAtKey.reset();
    setId(std::nullopt);
}

void PanelSelection::mouseEntered()
{
    if (!m_id)
        return;
    if (!m_mouseAtKey || *m_mouseAtKey != m_pointer())
        reset();
}

void PanelSelection::move(Move direction, const QList<StackEntry> &entries, StackLayout layout, int columns)
{
    if (entries.isEmpty())
        return;
    // Recorded even if the selection then stays put at an end.
    m_mouseAtKey = m_pointer();
    const auto selected = std::find_if(entries.cbegin(), entries.cend(),
                                       [this](const StackEntry &entry) { return entry.id == m_id; });
    if (selected == entries.cend()) {
        setId(entries.first().id);
        return;
    }
    if (const auto to = target(direction, selected - entries.cbegin(), entries.size(), layout, columns))
        setId(entries[*to].id);
}

void PanelSelection::type(const QString &characters, const QList<StackEntry> &entries)
{
    m_mouseAtKey = m_pointer();
    const TimePoint now = m_clock();
    // The pause counts from the latest key, not the first; exactly 1000 ms still extends the
    // prefix. Characters that matched nothing stay in it until then, and the selection is left
    // alone.
    if (!m_lastTyped || now - *m_lastTyped > typingTimeout)
        m_typed.clear();
    m_lastTyped = now;
    m_typed += characters;

    const QString prefix = folded(m_typed);
    for (const StackEntry &entry : entries) {
        if (folded(entry.name).startsWith(prefix)) {
            setId(entry.id);
            return;
        }
    }
}

std::optional<StackEntry> PanelSelection::launchable(const QList<StackEntry> &entries) const
{
    if (!m_id)
        return std::nullopt;
    for (const StackEntry &entry : entries) {
        if (entry.id == *m_id)
            return entry.isMissing ? std::nullopt : std::optional(entry);
    }
    return std::nullopt;
}

std::optional<qsizetype> PanelSelection::target(Move direction, qsizetype index, qsizetype count, StackLayout layout,
                                                int columns)
{
    std::optional<qsizetype> to;
    switch (layout) {
    case StackLayout::grid: {
        const qsizetype c = std::max(columns, 1);
        switch (direction) {
        case Move::left:
            // Runs on across rows: in 3 columns, left from index 3 leads to 2.
            to = index - 1;
            break;
        case Move::right:
            to = index + 1;
            break;
        case Move::up:
            to = index - c;
            break;
        // With 7 entries in 3 columns, down from 4 gives min(7, 6) = 6, while down from 6 gives 9,
        // which the range check below rejects.
        case Move::down:
            // From a row above the last, an empty cell below leads to the last entry.
            to = index / c < (count - 1) / c ? std::min(index + c, count - 1) : index + c;
            break;
        }
        break;
    }
    case StackLayout::list:
        if (direction == Move::up)
            to = index - 1;
        else if (direction == Move::down)
            to = index + 1;
        break;
    case StackLayout::fan:
        // The first entry sits at the bottom, nearest the Dock icon.
        if (direction == Move::up)
            to = index + 1;
        else if (direction == Move::down)
            to = index - 1;
        break;
    }
    // Still unset for left and right in a list or fan.
    if (to && *to >= 0 && *to < count)
        return to;
    return std::nullopt;
}

QString PanelSelection::folded(const QString &text)
{
    // Decomposing first leaves every accent as a combining mark of its own.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    // Walks whole code points, so a mark stored as a surrogate pair is classified correctly.
    for (const uint point : decomposed.toUcs4()) {
        if (QChar::category(static_cast<char32_t>(point)) != QChar::Mark_NonSpacing)
            kept.append(QChar::fromUcs4(static_cast<char32_t>(point)));
    }
    return kept.toCaseFolded();
}
