// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/stackeditorwindow.h"

#include "platform/error.h"
#include "ui/fixedsizewindow.h"
#include "ui/stackeditorview.h"

#include <QGuiApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <exception>

// Runs one stack editor window at a time and the caller's asynchronous work behind it. Presenting
// builds a form, a view and a window, and the view's signals lead back here. A submission marks
// the view busy, awaits the work, and then closes that window or shows the failure on it. Both
// pointers to the editor are guarded, because the window deletes itself on closing.
StackEditorWindow::StackEditorWindow(QObject *parent)
    : QObject(parent)
{
}

// The editor window is created without a parent, so it is not deleted along with this object and
// has to be closed here.
StackEditorWindow::~StackEditorWindow()
{
    close();
}

void StackEditorWindow::present(const EditorMode &mode, const StackIdentity &initial, QList<QImage> previewApps,
                                StackState state, Submit onSubmit)
{
    close();
    StackEditorForm form(mode, initial, state.pinned, state.running);
    // Read now, because the form is moved into the view on the next line.
    const QString title = form.title();
    auto *view = new StackEditorView(std::move(form), std::move(previewApps));
    auto *window = new FixedSizeWindow(view, title, FixedSizeWindow::Title::shown);
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_window = window;
    m_view = view;
    m_onSubmit = std::move(onSubmit);
    connect(view, &StackEditorView::cancelled, window, &QWidget::close);
    connect(view, &StackEditorView::submitted, this,
            [this](const StackEditorForm::Submission &submission) { submit(submission); });

    // For a screen centre of (960, 540) and a window of 340 by 400, the corner lands at (791,
    // 341).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    window->raise();
    window->activateWindow();
    // Once the window is shown, so the window manager does not move the focus again.
    QTimer::singleShot(0, view, &StackEditorView::focusName);
}

QWidget *StackEditorWindow::window() const
{
    return m_window;
}

void StackEditorWindow::close()
{
    if (m_window)
        m_window->close();
}

// Takes the submission by value: the signal's reference may be gone once the coroutine has
// suspended.
QCoro::Task<> StackEditorWindow::submit(StackEditorForm::Submission submission)
{
    // A guarded copy of its own, since m_view may point to a newer editor by the time the work
    // ends.
    QPointer<StackEditorView> view = m_view;
    if (!view || view->form().isBusy())
        co_return;
    const QString errorTitle = view->form().errorTitle();
    view->setBusy(true);
    // The window may be replaced or closed while the work runs; the work finishes regardless.
    const Submit work = m_onSubmit;
    // Stays empty on success; a caught exception leaves its text here for the sheet.
    std::optional<QString> failure;
    try {
        co_await work(submission);
    } catch (const Error &error) {
        failure = error.description();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // The editor was deleted during the wait, so there is nothing left to close or to report on.
    if (!view)
        co_return;
    if (!failure) {
        view->window()->close();
        co_return;
    }
    showError(view, errorTitle, *failure);
}

void StackEditorWindow::showError(StackEditorView *view, const QString &title, const QString &description)
{
    auto *box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Ok, view->window());
    box->setInformativeText(description);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->button(QMessageBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    // The editor stays busy until the sheet is dismissed.
    connect(box, &QMessageBox::finished, view, [view] { view->setBusy(false); });
    // open() returns at once and the result arrives through finished. The view is the connection's
    // context, so nothing is called on a deleted view.
    box->open();
}
