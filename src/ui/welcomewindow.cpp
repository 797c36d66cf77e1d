// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/welcomewindow.h"

#include "bundles/iconrenderer.h"
#include "model/shareddefaults.h"
#include "platform/defaults.h"
#include "platform/fileicons.h"
#include "ui/fixedsizewindow.h"
#include "ui/welcomesampleapps.h"
#include "ui/welcomeview.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>

namespace {
/** The pictures are drawn once at this size and scaled down, sharp at twice their size. */
constexpr double imagePoints = 256;
} // namespace

WelcomeWindow::WelcomeWindow(QObject *parent)
    : QObject(parent)
{
}

// Defined here because the header only declares FixedSizeWindow, and the unique_ptr needs the
// complete type to delete it.
WelcomeWindow::~WelcomeWindow() = default;

bool WelcomeWindow::noticeUnseen()
{
    const Defaults *suite = SharedDefaults::suite();
    // Raising noticeVersion brings the notice back: a stored 1 is not below version 1, but it is
    // below 2.
    return suite && suite->integer(noticeKey) < noticeVersion;
}

void WelcomeWindow::present(const StackIdentity &identity, std::function<void()> onAcknowledge)
{
    m_onAcknowledge = std::move(onAcknowledge);
    // The window is built only once, so a later call replaces the callback but not the pictures,
    // which keep the identity of the first presentation.
    if (!m_window)
        make(identity);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void WelcomeWindow::make(const StackIdentity &identity)
{
    QList<QImage> icons;
    for (const QString &path : WelcomeSampleApps::paths())
        icons.append(FileIcons::icon(path, 2.0));
    const QImage brand = IconRenderer::brandImage(imagePoints);
    const QImage stackIcon = IconRenderer::image(identity, icons, imagePoints);
    const std::optional<QImage> appIcon = icons.isEmpty() ? std::nullopt : std::optional<QImage>(icons.first());

    // Continue merely closes the window; the record and the callback follow from the close event
    // in eventFilter, as for any other way of closing. The guarded pointer turns null if this
    // object goes first, and the call then does nothing.
    QPointer<WelcomeWindow> self(this);
    auto *view = new WelcomeView(brand, stackIcon, appIcon, [self] {
        if (self && self->m_window)
            self->m_window->close();
    });
    m_window = std::make_unique<FixedSizeWindow>(view, QStringLiteral("Welcome"), FixedSizeWindow::Title::hidden);
    m_window->installEventFilter(this);
    m_window->setFocusProxy(view);
    // move() sets the top left corner, so half the window's size is taken off the middle of the
    // usable screen area.
    if (const QScreen *screen = m_window->screen())
        m_window->move(screen->availableGeometry().center() - m_window->rect().center());
}

// The filter sees the close event before the window does, while it is still visible, which is how
// a first close is told from a repeated one. The event is passed on, so the window then closes as
// usual.
bool WelcomeWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A window already closed is not closed again, whatever asks it to.
    if (watched == m_window.get() && event->type() == QEvent::Close && m_window->isVisible())
        closed();
    return QObject::eventFilter(watched, event);
}

void WelcomeWindow::closed()
{
    // Recorded before the callback runs: the update controller it may start reads it.
    if (Defaults *suite = SharedDefaults::suite()) {
        suite->setValue(shownKey, true);
        suite->setValue(noticeKey, noticeVersion);
    }
    if (m_onAcknowledge)
        m_onAcknowledge();
}
