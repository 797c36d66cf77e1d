// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/stackeditorview.h"

#include "bundles/colorswatch.h"
#include "ui/colorswatchbutton.h"
#include "ui/panelpalette.h"
#include "ui/stackiconpreview.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Lays out the stack editor and keeps it in step with a form object that holds all the state.
// Edits go one way: a control's signal writes to the form, and refresh() then reads the form back
// into the preview, the messages, the note, the swatches and the buttons. The widgets hold no
// rules of their own; whether the form may be submitted is asked of the form. The constructor has
// to create every control before the first refresh().
constexpr int padding = 20;
constexpr int sectionSpacing = 16;
constexpr int previewSpacing = 14;
constexpr int fieldSpacing = 6;
constexpr int swatchSpacing = 8;
constexpr double captionPoints = 11;
constexpr double bodyPoints = 13;

// Makes a small wrapping label in the secondary colour, which also serves as the base for the
// problem labels.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(PanelPalette::font(captionPoints));
    label->setWordWrap(true);
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, PanelPalette::current(false).secondary);
    label->setPalette(colors);
    return label;
}

/** A caption in red that is never cut short. */
QLabel *problemLabel(const QString &accessibleName, QWidget *parent)
{
    // Starts as an empty caption whose colour is then replaced; it stays hidden, taking no room in
    // the layout, until showProblem() has something to say.
    auto *label = caption(QString(), parent);
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, QColor(0xD7, 0x26, 0x26));
    label->setPalette(colors);
    label->setAccessibleName(accessibleName);
    label->hide();
    return label;
}

// Text, accessible description and visibility change together, so a hidden label never keeps an
// old message. No value means no problem; then the label is emptied and hidden.
void showProblem(QLabel *label, const std::optional<QString> &problem)
{
    label->setText(problem.value_or(QString()));
    label->setAccessibleDescription(label->text());
    label->setVisible(problem.has_value());
}

} // namespace

// Builds the rows from top to bottom, then the shortcuts, the tab order and the first refresh().
// The make functions also set the member pointers, so whatever uses those pointers has to come
// after them.
StackEditorView::StackEditorView(StackEditorForm form, QList<QImage> previewApps, QWidget *parent)
    : QWidget(parent)
    , m_form(std::move(form))
    , m_preview(new StackIconPreview(std::move(previewApps), this))
{
    setFont(PanelPalette::font(bodyPoints));
    setFixedWidth(contentWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(sectionSpacing);

    auto *top = new QHBoxLayout;
    top->setSpacing(previewSpacing);
    m_preview->setAccessibleName(QStringLiteral("Icon preview"));
    top->addWidget(m_preview, 0, Qt::AlignVCenter);
    top->addWidget(makeNameColumn(), 1);
    column->addLayout(top);

    m_note = caption(QString(), this);
    m_note->setAccessibleName(QStringLiteral("What happens"));
    column->addWidget(m_note);
    column->addWidget(makeColorGroup());
    // Outside create mode the box is not made and m_keepInDock stays null, which is why the tab
    // order below tests it.
    if (m_form.mode().isCreate()) {
        m_keepInDock = new QCheckBox(QStringLiteral("Keep in Dock"), this);
        m_keepInDock->setAccessibleName(QStringLiteral("Keep in Dock"));
        // The state is set before the signal is connected. The other way round, a checked box
        // would run refresh() here, while m_cancel and m_submit are still null.
        m_keepInDock->setChecked(m_form.keepInDock());
        connect(m_keepInDock, &QCheckBox::toggled, this, [this](bool keep) {
            m_form.setKeepInDock(keep);
            refresh();
        });
        column->addWidget(m_keepInDock);
    }
    column->addWidget(makeButtonRow());

    // The window's own keys, wherever the focus is: Return is the default button's, Escape
    // the cancel button's. Space still presses the focused button.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &StackEditorView::submit);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &StackEditorView::cancel);

    // The focus order is written out instead of left to the order of creation: name, swatches,
    // colour code, the check box if there is one, Cancel, and last the submit button. Each
    // neighbouring pair is then linked, so the list must hold no null pointer.
    QList<QWidget *> order{m_name};
    order.append(QList<QWidget *>(m_swatches.begin(), m_swatches.end()));
    order.append(m_colorCode);
    if (m_keepInDock)
        order.append(m_keepInDock);
    order.append({m_cancel, m_submit});
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Gives the note, problems, swatches and buttons their first state; refresh() uses nearly
    // every member pointer without a test.
    refresh();
}

// Returns the right-hand side of the top row and sets m_name and m_problem on the way. The problem
// label sits under the field and takes space only while it is visible.
QWidget *StackEditorView::makeNameColumn()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(fieldSpacing);
    QLabel *label = caption(QStringLiteral("Name"), box);
    m_name = new QLineEdit(m_form.identity().name, box);
    m_name->setPlaceholderText(QStringLiteral("Name, e.g. AI or Games"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    m_name->setClearButtonEnabled(false);
    label->setBuddy(m_name);
    connect(m_name, &QLineEdit::textEdited, this, &StackEditorView::nameEdited);
    m_problem = problemLabel(QStringLiteral("Name problem"), box);
    // Together in the middle of the preview's height, however tall the row is.
    layout->addStretch();
    layout->addWidget(label);
    layout->addWidget(m_name);
    layout->addWidget(m_problem);
    layout->addStretch();
    return box;
}

// Returns the colour section and fills m_swatches, m_colorCode and m_colorProblem. The buttons are
// appended in the order of ColorSwatch::all(), and refresh() depends on that order when it matches
// them by index.
QWidget *StackEditorView::makeColorGroup()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(fieldSpacing);
    layout->addWidget(caption(QStringLiteral("Color"), box));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The buttons carry room for the focus ring; the circles stand the given distance apart.
    row->setSpacing(swatchSpacing - 2 * ColorSwatchButton::focusMargin);
    for (const ColorSwatch &swatch : ColorSwatch::all()) {
        auto *button = new ColorSwatchButton(swatch.hex, swatch.name, box);
        // The lambda holds its own copy of the hex text, as the loop's reference does not outlive
        // the loop.
        connect(button, &ColorSwatchButton::clicked, this, [this, hex = swatch.hex] { swatchClicked(hex); });
        m_swatches.append(button);
        row->addWidget(button);
    }
    row->addStretch();
    layout->addLayout(row);

    auto *custom = new QHBoxLayout;
    custom->setSpacing(fieldSpacing);
    QLabel *label = caption(QStringLiteral("Or a color code:"), box);
    label->setWordWrap(false);
    m_colorCode = new QLineEdit(m_form.colorText(), box);
    m_colorCode->setAccessibleName(QStringLiteral("Color code"));
    m_colorCode->setPlaceholderText(QStringLiteral("#RRGGBB"));
    m_colorCode->setMaxLength(16);
    // Room for a hash sign and seven of the wide letter M, plus 12 for the frame and the cursor.
    m_colorCode->setFixedWidth(m_colorCode->fontMetrics().horizontalAdvance(QStringLiteral("#MMMMMMM")) + 12);
    label->setBuddy(m_colorCode);
    // textEdited reports typing only, so the setText() in swatchClicked() does not come back
    // through colorTextEdited().
    connect(m_colorCode, &QLineEdit::textEdited, this, &StackEditorView::colorTextEdited);
    custom->addWidget(label);
    custom->addWidget(m_colorCode);
    custom->addStretch();
    layout->addLayout(custom);
    m_colorProblem = problemLabel(QStringLiteral("Color problem"), box);
    layout->addWidget(m_colorProblem);
    return box;
}

// Returns the row with both buttons pushed to the right and sets m_cancel and m_submit. The submit
// button's label comes from the form.
QWidget *StackEditorView::makeButtonRow()
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancel"), box);
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));
    m_submit = new QPushButton(m_form.submitLabel(), box);
    m_submit->setAccessibleName(m_form.submitLabel());
    m_submit->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &StackEditorView::cancel);
    connect(m_submit, &QPushButton::clicked, this, &StackEditorView::submit);
    row->addWidget(m_cancel);
    row->addWidget(m_submit);
    return box;
}

void StackEditorView::focusName()
{
    m_name->setFocus(Qt::OtherFocusReason);
}

// The busy state is kept in the form; refresh() carries it to the buttons, and submit() and
// cancel() consult it too.
void StackEditorView::setBusy(bool busy)
{
    m_form.setBusy(busy);
    refresh();
}

// The test is needed although the button is disabled at such times, because the Return and Enter
// shortcuts call this directly.
void StackEditorView::submit()
{
    if (m_form.canSubmit())
        Q_EMIT submitted(m_form.submission());
}

// Escape arrives here without passing through the Cancel button, so the busy state is checked
// again.
void StackEditorView::cancel()
{
    if (!m_form.isBusy())
        Q_EMIT cancelled();
}

void StackEditorView::nameEdited(const QString &name)
{
    m_form.setName(name);
    refresh();
}

// The typed text is not written back to the field, so the cursor stays put while a code is half
// finished.
void StackEditorView::colorTextEdited(const QString &text)
{
    m_form.setColorText(text);
    refresh();
}

// A swatch counts as typing its code: the form takes it first, and the field then shows the form's
// version of the text.
void StackEditorView::swatchClicked(const QString &hex)
{
    m_form.setColorText(hex);
    m_colorCode->setText(m_form.colorText());
    refresh();
}

// Safe to call after any change, since it only reads the form and sets no value in it.
void StackEditorView::refresh()
{
    m_preview->setIdentity(m_form.identity());
    showProblem(m_problem, m_form.problem());
    showProblem(m_colorProblem, m_form.colorProblem());
    m_note->setText(m_form.note());
    // A colour that is not among the swatches gives no value, which equals no index, so every
    // swatch is unchecked. An index of 3 checks the fourth button only.
    const std::optional<qsizetype> chosen = ColorSwatch::indexOf(m_form.identity().colorHex);
    for (qsizetype i = 0; i < m_swatches.size(); ++i)
        m_swatches[i]->setChecked(chosen == i);
    m_cancel->setEnabled(!m_form.isBusy());
    m_submit->setEnabled(m_form.canSubmit());
}
