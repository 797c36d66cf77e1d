// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bundles/editormode.h"
#include "bundles/stackeditorform.h"
#include "model/stackidentity.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class FixedSizeWindow;
class StackEditorView;

/** The window in which the user names a new stack or renames and recolours one: at most one
 *  per process. The work itself is the caller's: the editor hands over what was typed, waits,
 *  closes when it succeeded, and otherwise shows the error in a sheet on the window and stays
 *  open with what was typed. Main thread only. */
class StackEditorWindow final : public QObject {
    Q_OBJECT

public:
    /** The caller's work; its Error's description (or exception text) is what the sheet says. */
    using Submit = std::function<QCoro::Task<>(StackEditorForm::Submission)>;

    explicit StackEditorWindow(QObject *parent = nullptr);
    ~StackEditorWindow() override;
    Q_DISABLE_COPY_MOVE(StackEditorWindow)

    /** What the caller knows of the edited stack, for the note on what will happen. */
    struct StackState {
        /** The Dock keeps it. */
        bool pinned = false;
        bool running = false;
    };

    /** Opens the editor, closing one that is open. `previewApps` are the icons the preview
     *  draws inside the stack icon. */
    void present(const EditorMode &mode, const StackIdentity &initial, QList<QImage> previewApps, StackState state,
                 Submit onSubmit);
    /** The open editor's window, or nullptr. */
    QWidget *window() const;
    void close();

private:
    QCoro::Task<> submit(StackEditorForm::Submission submission);
    /** The failure sheet, modal to the editor window only. */
    static void showError(StackEditorView *view, const QString &title, const QString &description);

    QPointer<FixedSizeWindow> m_window;
    QPointer<StackEditorView> m_view;
    Submit m_onSubmit;
};
