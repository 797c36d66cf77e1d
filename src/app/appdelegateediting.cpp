// SPDX-License-Identifier: GPL-3.0-or-later
// The application delegate's stack editing: making a new stack, editing this one or another
// one. Rewriting the running bundle cannot happen under the running process, so the process
// rewrites it, hands over to the relaunch helper and quits.
#include "app/appdelegate.h"

#include "bundles/bundleinfo.h"
#include "bundles/stackcatalog.h"
#include "bundles/stackediting.h"
#include "dock/dockiconcontroller.h"
#include "model/cloneerror.h"
#include "model/dockpins.h"
#include "model/stackinfo.h"
#include "model/stacklock.h"
#include "model/stackstore.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "ui/stackeditorwindow.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QThread>

namespace {

const QString editingStep = QStringLiteral("Editing the stack");

StackIdentity identityOf(const QString &bundle)
{
    return StackIdentity::fromInfo(BundleInfo::read(bundle).value_or(QVariantMap()));
}

/** A stack moved or deleted while its editor was open: said plainly, before any work. */
void requireStillThere(const QString &bundle)
{
    if (!QFileInfo::exists(bundle))
        throw CloneError::tool(editingStep, QStringLiteral("it is no longer there; it was moved or deleted"));
}

QList<QImage> iconsOf(const QList<StackEntry> &entries)
{
    QList<QImage> icons;
    for (const StackEntry &entry : entries)
        icons.append(entry.icon);
    return icons;
}

/** The restart of an edited stack: it comes forward, quietly (no panel) exactly when a window
 *  comes back with it. */
RelaunchHelper::Request restartOf(const QString &bundle, std::optional<LaunchFlag::Window> restore, bool refreshDockName)
{
    RelaunchHelper::Request request{bundle, {}, false};
    if (restore)
        request.arguments.append(LaunchFlag::quiet);
    if (restore == LaunchFlag::Window::manager)
        request.arguments.append(LaunchFlag::restorePrefix + QStringLiteral("manager"));
    if (refreshDockName)
        request.arguments.append(LaunchFlag::refreshDockName);
    return request;
}

void keepInDock(const QString &bundle)
{
    try {
        DockPins::pin(bundle);
    } catch (const Error &error) {
        // The stack exists and opens; only the pin is missing, which the user can add.
        Log::note(QStringLiteral("could not keep the new stack in the dock: ") + error.description());
    }
}

} // namespace

StackEditorWindow &AppDelegate::editor()
{
    if (!m_editor)
        m_editor = std::make_unique<StackEditorWindow>();
    return *m_editor;
}

QWidget *AppDelegate::editorWindow() const
{
    return m_editor ? m_editor->window() : nullptr;
}

void AppDelegate::newStack()
{
    hidePanel();
    const StackIdentity initial{QString(), identityOf(m_start.bundle).colorHex};
    QPointer<AppDelegate> self(this);
    editor().present(EditorMode::create(), initial, {}, {.pinned = false, .running = true},
                     [self](StackEditorForm::Submission submission) {
                         return createStack(self, std::move(submission));
                     });
}

QCoro::Task<> AppDelegate::createStack(QPointer<AppDelegate> self, StackEditorForm::Submission submission)
{
    if (!self)
        co_return;
    // Through the catalog, so that the manager shows it busy and reads no half-written bundle.
    const QString bundle = co_await self->m_catalog->create(submission.identity);
    if (submission.keepInDock)
        keepInDock(bundle);
    if (self) {
        // Quiet: it shows no panel, and this process keeps the focus.
        self->open(bundle, false, {LaunchFlag::quiet});
        self->m_catalog->reload();
    }
}

void AppDelegate::editStack()
{
    if (!canEditSelf())
        return;
    hidePanel();
    const QList<StackEntry> shown = DockIconController::shownEntries(m_store->entries());
    QPointer<AppDelegate> self(this);
    // The catalog may not have been read in this process: the Dock is asked.
    editor().present(EditorMode::edit(m_start.bundle), identityOf(m_start.bundle), iconsOf(shown),
                     {.pinned = DockPins::isPinned(m_start.bundle), .running = true},
                     [self, shown](const StackEditorForm::Submission &submission) {
                         return rewriteSelf(self, submission.identity, shown);
                     });
}

QCoro::Task<> AppDelegate::rewriteSelf(QPointer<AppDelegate> self, StackIdentity identity, QList<StackEntry> shown)
{
    if (!self)
        co_return;
    requireStillThere(self->m_start.bundle);
    co_await applyToSelfAndRelaunch(self, std::move(identity), std::move(shown), std::nullopt);
}

void AppDelegate::editOther(const StackInfo &info)
{
    const QList<StackEntry> shown = DockIconController::shownEntries(m_store->entries());
    // The manager read the catalog when it showed or was last activated.
    const StackEditorWindow::StackState state{.pinned = m_catalog->pinned().contains(info.path),
                                              .running = m_catalog->running().contains(info.path)};
    QPointer<AppDelegate> self(this);
    editor().present(EditorMode::edit(info.path), info.identity, m_catalog->previewIcons(info), state,
                     [self, info, shown](const StackEditorForm::Submission &submission) {
                         return editListed(self, info, submission.identity, shown);
                     });
}

QCoro::Task<> AppDelegate::editListed(QPointer<AppDelegate> self, StackInfo info, StackIdentity identity,
                                      QList<StackEntry> shown)
{
    if (!self)
        co_return;
    requireStillThere(info.path);
    if (Paths::canonical(info.path) != Paths::canonical(self->m_start.bundle)) {
        co_await self->m_catalog->edit(std::move(info), std::move(identity));
        co_return;
    }
    // The restarted stack opens the manager again, where the edit began.
    co_await applyToSelfAndRelaunch(self, std::move(identity), std::move(shown), LaunchFlag::Window::manager);
}

QCoro::Task<> AppDelegate::applyToSelfAndRelaunch(QPointer<AppDelegate> self, StackIdentity identity,
                                                  QList<StackEntry> shown, std::optional<LaunchFlag::Window> restore)
{
    const QString bundle = self->m_start.bundle;
    std::unique_ptr<StackLock> lock = StackLock::tryAcquire(bundle);
    if (!lock)
        throw CloneError::tool(editingStep, QStringLiteral("it is busy; try again"));
    self->m_exitLocks.push_back(std::move(lock));
    self->m_updates.setTerminating();
    // Until the rewrite is over the stack opens no panel, and writes no icon into a bundle that
    // is halfway changed: the rewrite draws one of its own.
    self->m_bundleFrozen = true;

    QList<ShownApp> pairs;
    for (const StackEntry &entry : shown)
        pairs.append({entry.path, entry.modified});
    StackEditing::Edited edited;
    std::optional<CloneError> renamedOnly;
    try {
        edited = co_await StackEditing::applyIdentityInBackground(identity, bundle, pairs, DockPins::isPinned(bundle));
    } catch (const CloneError &error) {
        if (error.kind() != CloneError::Kind::renamedOnly) {
            if (self)
                self->abandonSelfRewrite();
            throw;
        }
        renamedOnly = error;
    } catch (...) {
        if (self)
            self->abandonSelfRewrite();
        throw;
    }
    // Quitting while the rewrite ran leaves the restart to the next start.
    if (!self)
        co_return;
    if (renamedOnly) {
        self->restartAfterRenameOnly(*renamedOnly);
        co_return;
    }

    if (edited.lock)
        self->m_exitLocks.push_back(edited.lock);
    if (self->m_dockIcon)
        self->m_dockIcon->stop();
    StackEditing::Restart restart = edited.restart;
    if (restart == StackEditing::Restart::dockClick) {
        if (DockPins::isPinned(edited.path)) {
            Log::note(QStringLiteral("renamed pinned stack: quitting; the Dock opens it with its new name at the next click"));
            self->quit();
            co_return;
        }
        Log::note(QStringLiteral("the stack is no longer pinned; restarting instead of waiting for the Dock click"));
        restart = StackEditing::Restart::refreshDockName;
    }
    self->relaunch(restartOf(edited.path, restore, restart == StackEditing::Restart::refreshDockName));
    self->quit();
}

void AppDelegate::abandonSelfRewrite()
{
    m_bundleFrozen = false;
    m_updates.clearTerminating();
    m_exitLocks.back()->release();
    m_exitLocks.pop_back();
}

void AppDelegate::restartAfterRenameOnly(const CloneError &error)
{
    if (error.lock())
        m_exitLocks.push_back(error.lock());
    if (m_dockIcon)
        m_dockIcon->stop();
    hidePanel();
    m_bundleFrozen = true;
    const QString title = QStringLiteral("Could not update the stack");
    QMessageBox alert(QMessageBox::Warning, title, title, QMessageBox::Ok);
    alert.setInformativeText(error.description() + QStringLiteral(" It restarts now."));
    alert.exec();
    relaunch({error.newLocation(), {LaunchFlag::quiet}, true});
    quit();
}

bool AppDelegate::relaunch(const RelaunchHelper::Request &request)
{
    if (m_startRelaunchHelper(request))
        return true;
    QThread::msleep(1000);
    if (m_startRelaunchHelper(request))
        return true;
    Log::note(QStringLiteral("the relaunch helper did not start twice; quitting with the bundle as it is"));
    return false;
}
