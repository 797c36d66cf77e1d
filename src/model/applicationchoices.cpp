// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/applicationchoices.h"

#include "platform/fileicons.h"
#include "platform/themeicon.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>

namespace {

// About half a frame: the window still answers the keyboard while icons come in.
constexpr qint64 loadBudgetMs = 8;

QImage square(int pixels)
{
    // A new QImage has uninitialised pixels, so whatever the caller leaves unpainted must be
    // cleared first.
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

// m_icons takes its length from m_apps after the move, which relies on m_apps being declared
// before it. It starts with a null icon for each row, the mark for "not loaded yet".
ApplicationChoices::ApplicationChoices(QList<InstalledApp> apps, QSet<QString> inStack, QObject *parent)
    : QAbstractListModel(parent), m_apps(std::move(apps)), m_inStack(std::move(inStack)), m_icons(m_apps.size())
{
    m_loader.setSingleShot(true);
    // Zero still means a later turn of the event loop, so data() can ask for an icon while a view
    // paints without dataChanged being emitted in the middle of it.
    m_loader.setInterval(0);
    connect(&m_loader, &QTimer::timeout, this, &ApplicationChoices::loadWantedIcons);
}

int ApplicationChoices::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_apps.size());
}

QVariant ApplicationChoices::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const InstalledApp &app = m_apps[index.row()];
    const bool inStack = m_inStack.contains(app.id);
    switch (role) {
    case Qt::DisplayRole:
        return inStack ? tr("%1 (in the stack)").arg(app.info.name) : app.info.name;
    case Qt::AccessibleTextRole:
        return app.info.name;
    case Qt::AccessibleDescriptionRole:
    case Qt::ToolTipRole:
        return inStack ? tr("Already in the stack") : app.info.genericName;
    case Qt::DecorationRole:
        // The view gets a blank icon now and asks again when loadWantedIcons() reports the row as
        // changed.
        if (m_icons[index.row()].isNull()) {
            want(index.row());
            return placeholder();
        }
        return m_icons[index.row()];
    case idRole:
        return app.id;
    case searchRole: {
        QString id = app.id;
        // Cuts eight characters without looking at them, so "editor.desktop" is searched as
        // "editor"; the ids have to end in ".desktop".
        id.chop(int(qstrlen(".desktop")));
        return QStringList{app.info.name, app.info.genericName, id} + app.info.keywords;
    }
    case inStackRole:
        return inStack;
    default:
        return {};
    }
}

Qt::ItemFlags ApplicationChoices::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    // Shown, so the user sees why it is not offered, but it cannot be chosen twice.
    if (m_inStack.contains(m_apps[index.row()].id))
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void ApplicationChoices::setIconSize(int points, qreal devicePixelRatio)
{
    if (points == m_iconPoints && devicePixelRatio == m_devicePixelRatio)
        return;
    m_iconPoints = points;
    m_devicePixelRatio = devicePixelRatio;
    // Nothing is loaded here. The signal below makes views ask again, and only the rows they ask
    // for are queued at the new size.
    m_icons.fill(QIcon());
    m_wanted.clear();
    m_placeholder = QIcon();
    // An empty list has no last row to name: the range would end at row -1.
    if (!m_apps.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_apps.size()) - 1), {Qt::DecorationRole});
}

bool ApplicationChoices::hasIcon(int row) const
{
    // value() gives a null icon for a row out of range, which so counts as not loaded.
    return !m_icons.value(row).isNull();
}

QIcon ApplicationChoices::placeholder() const
{
    // Empty but of the icons' size, so rows do not move when the icons arrive.
    if (m_placeholder.isNull()) {
        // 32 points at a ratio of 1.5 make 48 pixels; the ratio set on the image brings it back to
        // 32 points when drawn.
        QImage blank = square(qRound(m_iconPoints * m_devicePixelRatio));
        blank.setDevicePixelRatio(m_devicePixelRatio);
        m_placeholder = QIcon(QPixmap::fromImage(blank));
    }
    return m_placeholder;
}

void ApplicationChoices::want(int row) const
{
    // The rows a view asked for last are the ones it shows now.
    m_wanted.removeOne(row);
    // Rows 3, 4 and 5 asked for in turn queue as 5, 4, 3; asking for 3 again gives 3, 5, 4.
    // Removing first keeps a row from being queued twice.
    m_wanted.prepend(row);
    m_loader.start();
}

void ApplicationChoices::loadWantedIcons()
{
    QElapsedTimer clock;
    clock.start();
    // The time is checked between icons, so a slow one can overrun the budget by its own loading
    // time.
    while (!m_wanted.isEmpty() && clock.elapsed() < loadBudgetMs) {
        const int row = m_wanted.takeFirst();
        // Stored before the signal: a view that calls data() in response must find the icon, or
        // the row would be queued again.
        m_icons[row] = loadIcon(m_apps[row]);
        Q_EMIT dataChanged(index(row), index(row), {Qt::DecorationRole});
    }
    if (!m_wanted.isEmpty())
        m_loader.start();
}

QIcon ApplicationChoices::loadIcon(const InstalledApp &app) const
{
    const int pixels = qRound(m_iconPoints * m_devicePixelRatio);
    QImage image = ThemeIcon::image(app.info.icon, pixels);
    // The result must not be null, since data() would take that for "not loaded" and queue the row
    // at every request.
    if (image.isNull()) {
        image = square(pixels);
        QPainter painter(&image);
        FileIcons::drawGeneric(painter, QRectF(0, 0, pixels, pixels));
    }
    image.setDevicePixelRatio(m_devicePixelRatio);
    return QIcon(QPixmap::fromImage(image));
}
