// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/stackmanagerwindow.h"

#include "ui/captionlabel.h"
#include "ui/linkbutton.h"
#include "ui/panelpalette.h"
#include "ui/stackmanagerlist.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
// Shows the stack manager's window around a model that holds the rows, the busy state, the pending
// deletion and the error. Clicks go to the model or to the application's actions, and the model's
// change signals call the show methods, which read the current state afresh. Deletions and errors
// appear as window-modal alerts, each tracked by a guarded pointer so that at most one of either
// kind is open. An alert's answer goes back to the model, whereas one the model has dropped is
// closed silently.
constexpr double bodyPoints = 13;
constexpr int footerPadding = 12;
constexpr int footerSpacing = 8;
constexpr QSize busyBarSize{48, 6};

// Calling an empty std::function throws, and any of the actions may be empty.
void call(const std::function<void()> &action)
{
    if (action)
        action();
}

/** Stack names may look like markup; they are shown as typed. */
QString shownAsTyped(const QString &message)
{
    // Escapes the special characters, so the text reads the same where rich text is detected;
    // normal white space lets long messages wrap.
    return Qt::convertFromPlainText(message, Qt::WhiteSpaceNormal);
}

/** A window-modal alert with the title above the message, which deletes itself once it is
 *  done (a button that ends it hides it without closing it). */
QMessageBox *alert(QWidget *window, QMessageBox::Icon icon, const QString &title, const QString &message)
{
    auto *box = new QMessageBox(icon, title, title, QMessageBox::NoButton, window);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(shownAsTyped(message));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, &QObject::deleteLater);
    box->setAccessibleName(title);
    return box;
}

/** Closes an alert that no longer stands for anything, without telling its owner. */
void withdraw(QPointer<QMessageBox> &box, QObject *owner)
{
    if (!box)
        return;
    // The pointer is cleared first, so code that runs during the close sees no alert. Without the
    // disconnect, closing would reach the owner's finished handler and count as the user's answer.
    // The alert's own connection to deleteLater stays.
    QMessageBox *gone = std::exchange(box, nullptr);
    gone->disconnect(owner);
    gone->close();
}
} // namespace

// Creates the controls, lays out the list above the footer, connects the model, and then reads the
// rows and the busy state once.
StackManagerWindow::StackManagerWindow(StackCatalog &catalog, StackManagerActions actions)
    : QWidget(nullptr, Qt::Window)
    , m_model(catalog)
    , m_actions(std::move(actions))
    , m_list(new StackManagerList(this))
    , m_busyText(new CaptionLabel(QString(), this))
    , m_busyBar(new QProgressBar(this))
    , m_welcome(new LinkButton(QStringLiteral("How stacks work"), CaptionLabel::points, this))
    , m_newStack(new QPushButton(QStringLiteral("New Stack"), this))
{
    setWindowTitle(QStringLiteral("Umbels"));
    setAccessibleName(windowTitle());
    setFont(PanelPalette::font(bodyPoints));
    resize(contentSize);
    setMinimumSize(minimumContentSize);

    auto *place = new CaptionLabel(QStringLiteral("Stacks live in Applications \u203A Umbels."), this);
    place->setAccessibleName(place->text());
    m_newStack->setAccessibleName(m_newStack->text());
    // An empty range makes the bar show activity without a percentage.
    m_busyBar->setRange(0, 0);
    m_busyBar->setTextVisible(false);
    m_busyBar->setFixedSize(busyBarSize);
    m_busyBar->setAccessibleName(QStringLiteral("Busy"));

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(footerPadding, footerPadding, footerPadding, footerPadding);
    footer->setSpacing(footerSpacing);
    footer->addWidget(place);
    footer->addWidget(m_welcome);
    footer->addStretch();
    footer->addWidget(m_busyBar);
    footer->addWidget(m_busyText);
    footer->addWidget(m_newStack);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_list, 1);
    layout->addWidget(divider);
    layout->addLayout(footer);

    connect(m_list, &StackManagerList::launchClicked, &m_model, &StackManagerModel::open);
    connect(m_list, &StackManagerList::deleteClicked, &m_model, &StackManagerModel::requestDelete);
    // Opening and deleting belong to the model, but editing is handed to the application with the
    // row's path.
    connect(m_list, &StackManagerList::editClicked, this, [this](const QString &path) {
        if (m_actions.edit)
            m_actions.edit(path);
    });
    connect(m_welcome, &LinkButton::clicked, this, [this] { call(m_actions.welcome); });
    connect(m_newStack, &QPushButton::clicked, this, [this] { call(m_actions.newStack); });
    connect(&m_model, &StackManagerModel::rowsChanged, this, &StackManagerWindow::showRows);
    connect(&m_model, &StackManagerModel::busyChanged, this, &StackManagerWindow::showBusy);
    connect(&m_model, &StackManagerModel::confirmationChanged, this, &StackManagerWindow::showConfirmation);
    connect(&m_model, &StackManagerModel::errorTextChanged, this, &StackManagerWindow::showError);
    // The move has to arrive before rows with the new path are set. After that, moveRow() finds
    // the new path taken and does nothing, and the old widget is not kept.
    connect(&m_model, &StackManagerModel::rowMoved, m_list, &StackManagerList::moveRow);
    // The signals report changes only, so what the model already holds is fetched here.
    showRows();
    showBusy();
}

StackManagerWindow::~StackManagerWindow()
{
    // The alerts are children; they must not call back into a model that is going.
    withdraw(m_confirmation, this);
    withdraw(m_error, this);
}

// Serves both the first opening and bringing an open window to the front.
void StackManagerWindow::present()
{
    m_model.shown();
    // Centred on the first call only; later calls leave the window where the user put it.
    if (!std::exchange(m_placed, true)) {
        if (const QScreen *shown = screen())
            move(shown->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
    // The focus is left alone if it is in the list or on the link. In all other cases, including
    // no focus at all, it goes to the New Stack button.
    if (!m_list->isAncestorOf(focusWidget()) && focusWidget() != m_welcome)
        m_newStack->setFocus(Qt::ActiveWindowFocusReason);
}

// Tells the model each time the window becomes active, then lets the event take its usual course.
bool StackManagerWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        m_model.activated();
    return QWidget::event(event);
}

void StackManagerWindow::closeEvent(QCloseEvent *event)
{
    m_model.closed();
    QWidget::closeEvent(event);
}

// Gets the keys that the focused control did not use. Escape closes the window by way of
// closeEvent(), so the model hears of it.
void StackManagerWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return presses the focused button, as it would in a dialog; without an enabled button in
        // focus the key goes on to the base class.
        if (auto *button = qobject_cast<QAbstractButton *>(focusWidget()); button && button->isEnabled()) {
            button->click();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

// New rows bring new buttons, so the tab chain is linked again after every update.
void StackManagerWindow::showRows()
{
    m_list->setRows(m_model.rows());
    orderTabs();
}

void StackManagerWindow::showBusy()
{
    const QString text = m_model.busyText();
    const bool busy = m_model.isBusy();
    // Disabling the list takes the focus off its buttons; it comes back to the same control,
    // whose row follows its stack through a rename, unless the user has moved it meanwhile.
    if (busy && m_list->isEnabled() && m_list->isAncestorOf(focusWidget()))
        m_focusBeforeBusy = focusWidget();
    // The focus is noted before this line, because disabling clears it. A second busy signal finds
    // the list already disabled and leaves the note as it is.
    m_list->setEnabled(!busy);
    if (!busy) {
        // The note is used once. It reads null if the row was deleted meanwhile, and it is ignored
        // if another control now has the focus.
        const QPointer<QWidget> was = std::exchange(m_focusBeforeBusy, nullptr);
        if (was && was->isVisible() && !focusWidget())
            was->setFocus(Qt::OtherFocusReason);
    }
    m_busyText->setText(text);
    m_busyText->setAccessibleName(text);
    // The label and the bar depend on the text, while the list depends on the busy flag.
    m_busyText->setVisible(!text.isEmpty());
    m_busyBar->setVisible(!text.isEmpty());
}

// Brings the alert in line with the model: no confirmation withdraws an open alert, and an alert
// already open is left unchanged.
void StackManagerWindow::showConfirmation()
{
    const std::optional<DeleteConfirmation> confirmation = m_model.confirmation();
    if (!confirmation) {
        withdraw(m_confirmation, this);
        return;
    }
    if (m_confirmation)
        return;
    QMessageBox *box = alert(this, QMessageBox::Warning, confirmation->title, confirmation->message);
    // Maps each deleting button to whether it also removes the stack from the Dock. Cancel is left
    // out, so a button not found here means no deletion.
    QHash<QAbstractButton *, bool> removesFromDock;
    for (const DeleteConfirmation::Choice &choice : confirmation->choices)
        removesFromDock.insert(box->addButton(choice.label, QMessageBox::DestructiveRole), choice.removeFromDock);
    QPushButton *cancel = box->addButton(DeleteConfirmation::cancel, QMessageBox::RejectRole);
    // Return alone never deletes.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(box, &QMessageBox::finished, this, [this, box, removesFromDock] {
        // Cleared before the model is told. The model may signal a change during the call, and
        // showConfirmation() must not take the finished alert for an open one.
        m_confirmation = nullptr;
        // Escape counts as Cancel and takes the first branch; a choice stored with true ends in
        // confirmDelete(true).
        const auto chosen = removesFromDock.constFind(box->clickedButton());
        if (chosen == removesFromDock.cend())
            m_model.cancelDelete();
        else
            m_model.confirmDelete(*chosen);
    });
    m_confirmation = box;
    box->open();
}

// Unlike the confirmation, an open error alert takes over the new text, so a later error replaces
// the earlier one in place.
void StackManagerWindow::showError()
{
    const std::optional<QString> &text = m_model.errorText();
    if (!text) {
        withdraw(m_error, this);
        return;
    }
    if (m_error) {
        m_error->setInformativeText(shownAsTyped(*text));
        return;
    }
    QMessageBox *box = alert(this, QMessageBox::Critical, QStringLiteral("Something went wrong"), *text);
    box->setDefaultButton(box->addButton(QMessageBox::Ok));
    connect(box, &QMessageBox::finished, this, [this] {
        // Cleared first for the same reason as the confirmation: dismissing may bring the next
        // signal at once, and that needs a new alert.
        m_error = nullptr;
        m_model.dismissError();
    });
    m_error = box;
    box->open();
}

// Links neighbours in pairs: the rows' buttons, then the link, then New Stack. With no rows, only
// the last two are linked.
void StackManagerWindow::orderTabs()
{
    QList<QWidget *> chain = m_list->buttons();
    chain.append({m_welcome, m_newStack});
    for (qsizetype index = 1; index < chain.size(); ++index)
        setTabOrder(chain[index - 1], chain[index]);
}
