// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windowsstandin.h"

#include "platform/log.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {
// `window` starts the log line, so it is passed with its article: "the stack editor is not built
// yet; nothing shown".
void missing(const char *window)
{
    Log::note(QString::fromUtf8(window) + QStringLiteral(" is not built yet; nothing shown"));
}
} // namespace

void WindowsStandIn::presentWelcome() const { missing("the welcome window"); }
void WindowsStandIn::newStack() const { missing("the stack editor"); }
void WindowsStandIn::editStack() const { missing("the stack editor"); }
void WindowsStandIn::share(const QPointF &) const { missing("sharing"); }

void WindowsStandIn::presentAbout() const
{
    // On the heap because open() returns at once, without waiting for the user; a local box would
    // be gone before it could be read. WA_DeleteOnClose frees it when it is closed.
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("About Umbel"),
                                QStringLiteral("Umbel ") + QCoreApplication::applicationVersion());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
