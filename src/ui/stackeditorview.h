// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bundles/stackeditorform.h"

#include <QImage>
#include <QList>
#include <QWidget>

class ColorSwatchButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StackIconPreview;

/** The stack editor's content: the icon preview, the name with its check, what will happen,
 *  the colour (ten swatches or a typed code), "Keep in Dock" for a new stack, and Cancel and
 *  Create or Save. Return submits and Escape cancels from anywhere in it. */
class StackEditorView final : public QWidget {
    Q_OBJECT

public:
    StackEditorView(StackEditorForm form, QList<QImage> previewApps, QWidget *parent = nullptr);

    const StackEditorForm &form() const { return m_form; }
    /** While busy both buttons keep their place; Cancel and Create or Save are disabled. */
    void setBusy(bool busy);
    /** Puts the keyboard in the name field. */
    void focusName();

    static constexpr int contentWidth = 340;

Q_SIGNALS:
    /** The user asked to submit a form that may be submitted. */
    void submitted(const StackEditorForm::Submission &submission);
    void cancelled();

private:
    void submit();
    void cancel();
    void nameEdited(const QString &name);
    void colorTextEdited(const QString &text);
    void swatchClicked(const QString &hex);
    /** Brings every control in step with the form. */
    void refresh();
    QWidget *makeNameColumn();
    QWidget *makeColorGroup();
    QWidget *makeButtonRow();

    StackEditorForm m_form;
    StackIconPreview *m_preview = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_problem = nullptr;
    QLabel *m_note = nullptr;
    QList<ColorSwatchButton *> m_swatches;
    QLineEdit *m_colorCode = nullptr;
    QLabel *m_colorProblem = nullptr;
    QCheckBox *m_keepInDock = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_submit = nullptr;
};
