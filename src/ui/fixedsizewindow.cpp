// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fixedsizewindow.h"

#include <QEvent>
#include <QVBoxLayout>

FixedSizeWindow::FixedSizeWindow(QWidget *content, const QString &title, Title shown)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_follower(this)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    if (shown == Title::shown) {
        setWindowTitle(title);
    } else {
        setAccessibleName(title);
    }
    // The content's preferred size depends on its style and fonts.
    ensurePolished();
    setFixedSize(layout->sizeHint().expandedTo(QSize(1, 1)));
}

bool FixedSizeWindow::event(QEvent *event)
{
    // The layout has taken the content's new preferred size by the time the window sees this.
    if (event->type() == QEvent::LayoutRequest)
        m_follower.contentSizeChanged(layout()->sizeHint());
    return QWidget::event(event);
}
