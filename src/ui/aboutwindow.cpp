// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/aboutwindow.h"

#include "bundles/iconrenderer.h"
#include "model/updatestatusmodel.h"
#include "ui/aboutview.h"
#include "ui/fixedsizewindow.h"

#include <QPointer>
#include <QScreen>

// Keeps one window and shows it again on each request. present() stores the newest callback and
// refreshes the model before it shows anything, and calls make() only while there is no window.
// The view's callbacks go through this object instead of holding the caller's function, so a later
// present() also changes what the existing view calls.
AboutWindow::AboutWindow(UpdateStatusModel &updates, QObject *parent)
    : QObject(parent)
    , m_updates(updates)
{
}

// Defined here because the unique_ptr needs the complete FixedSizeWindow to delete it.
AboutWindow::~AboutWindow() = default;

void AboutWindow::present(std::function<void()> onWelcome)
{
    m_onWelcome = std::move(onWelcome);
    m_updates.refresh();
    if (!m_window)
        make();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void AboutWindow::make()
{
    QPointer<AboutWindow> self(this);
    auto *view = new AboutView(
        IconRenderer::brandImage(256), m_updates,
        [self] {
            if (self && self->m_onWelcome)
                self->m_onWelcome();
        },
        [self] {
            if (self && self->m_window)
                self->m_window->close();
        });
    m_window = std::make_unique<FixedSizeWindow>(view, QStringLiteral("About Umbel"), FixedSizeWindow::Title::hidden);
    // Centres on the available area, which leaves out panels and docks. This happens only when the
    // window is made, so later presentations keep the place the user gave it.
    if (const QScreen *screen = m_window->screen())
        m_window->move(screen->availableGeometry().center() - m_window->rect().center());
}
