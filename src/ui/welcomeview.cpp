// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/welcomeview.h"

#include "ui/panelpalette.h"
#include "ui/shadowedimage.h"
#include "ui/welcomeillustration.h"
#include "ui/windowtext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

using Tone = WindowText::Tone;

// sideMargin and pictureToText serve both as layout spacing and in the text width that row() works
// out, so changing them here keeps the two in step.
constexpr int sideMargin = 36;
constexpr int pictureToText = 16;
constexpr int betweenRows = 18;

// The texts are UTF-8, with characters such as › and …, and must be decoded with fromUtf8. The
// scene selects the picture and also decides whether the row is given the app icon.
struct Point {
    WelcomeIllustration::Scene scene;
    const char *title;
    const char *text;
};

const Point points[] = {
    {WelcomeIllustration::Scene::dock, "Keep it in your Dock.",
     "A stack is a folder of apps that lives among your Dock icons. Right-click the icon and choose Options › Keep in Dock."},
    {WelcomeIllustration::Scene::drop, "Drop apps on the icon.",
     "Drag apps from the Applications folder onto the icon, or choose Add App… in its menu. An app that is already in "
     "the Dock can't be dragged there: add it from Applications, then remove it from the Dock."},
    {WelcomeIllustration::Scene::menu, "Right-click for more.",
     "Layouts, more stacks and settings are in the icon's menu. That's all there is."},
};

// The row is made without a parent. Adding it to the view's layout gives it one, and the picture
// and labels become children of the row in the same way, so nothing here is deleted by hand.
QWidget *row(const Point &point, const QImage &stackIcon, const std::optional<QImage> &appIcon)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(pictureToText);
    layout->addWidget(new WelcomeIllustration(point.scene, stackIcon, appIcon), 0, Qt::AlignTop);

    // What the margins, the picture and the gap leave of the fixed width: 470 - 72 - 80 - 16 =
    // 302. Title and text are both fixed to it, so their wrapped heights are known.
    const int textWidth = WelcomeView::width - 2 * sideMargin - WelcomeIllustration::size.width() - pictureToText;
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(3);
    column->addWidget(WindowText::wrapped(WindowText::label(QString::fromUtf8(point.title), 13, Tone::primary, QFont::DemiBold), textWidth));
    column->addWidget(WindowText::wrapped(WindowText::label(QString::fromUtf8(point.text), 12, Tone::secondary), textWidth));
    // Spare height goes below the text, which keeps the title near the top of the picture when the
    // text is the shorter of the two.
    column->addStretch();
    layout->addLayout(column);
    return row;
}

} // namespace

WelcomeView::WelcomeView(const QImage &brand, const QImage &stackIcon, const std::optional<QImage> &appIcon,
                         std::function<void()> onDone, QWidget *parent)
    : QWidget(parent)
    , m_onDone(std::move(onDone))
{
    setFixedWidth(width);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *mark = new ShadowedImage(brand, 96, Shadow{QPointF(0, 5), 10, QColor::fromRgbF(0, 0, 0, 0.2f)});
    // The mark's own margin is taken off the spacing here and again below it, so that 28 and 18
    // are measured from the picture and not from the room around it.
    layout->addSpacing(28 - mark->margin());
    layout->addWidget(mark, 0, Qt::AlignHCenter);

    auto *title = WindowText::label(QStringLiteral("Welcome to Umbel"), 26, Tone::primary, QFont::Bold);
    layout->addSpacing(18 - mark->margin());
    layout->addWidget(title, 0, Qt::AlignHCenter);
    auto *subtitle = WindowText::label(QStringLiteral("Folders for your Dock. Where your apps are."), 13, Tone::secondary);
    layout->addSpacing(4);
    layout->addWidget(subtitle, 0, Qt::AlignHCenter);

    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(sideMargin, 0, sideMargin, 0);
    rows->setSpacing(betweenRows);
    for (const Point &point : points)
        rows->addWidget(row(point, stackIcon, point.scene == WelcomeIllustration::Scene::drop ? appIcon : std::nullopt));
    layout->addSpacing(30);
    layout->addLayout(rows);

    // 470 - 72 = 398, exactly what inset leaves between its margins, so the label measures its
    // height for the width it really gets.
    auto *notice = WindowText::wrapped(WindowText::label(updateNotice, 11, Tone::secondary), width - 2 * sideMargin);
    notice->setAlignment(Qt::AlignHCenter);
    layout->addSpacing(22);
    layout->addLayout(WindowText::inset(notice, sideMargin));

    m_continue = new QPushButton(QStringLiteral("Continue"));
    m_continue->setAccessibleName(QStringLiteral("Continue"));
    m_continue->setDefault(true);
    m_continue->setAutoDefault(true);
    m_continue->setFont(PanelPalette::font(13));
    // The prominent button: filled with the accent colour.
    QPalette prominent = m_continue->palette();
    // Highlight and HighlightedText are changed as a pair: the label has to stay readable on the
    // accent colour.
    prominent.setColor(QPalette::Button, prominent.color(QPalette::Highlight));
    prominent.setColor(QPalette::ButtonText, prominent.color(QPalette::HighlightedText));
    m_continue->setPalette(prominent);
    // Read after the font is set, since the size hint depends on it: the button is at least its
    // natural width plus 24.
    m_continue->setMinimumSize(QSize(m_continue->sizeHint().width() + 24, 30));
    // The callback is called without a check, here and from the shortcuts, so the constructor must
    // be given one that can be called.
    connect(m_continue, &QPushButton::clicked, this, [this] { m_onDone(); });
    layout->addSpacing(14);
    layout->addWidget(m_continue, 0, Qt::AlignHCenter);
    layout->addSpacing(24);

    // Continue is the default action wherever the keyboard is; Escape leaves the same way.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Escape)}) {
        // Qt tells the main Return key from Enter on the keypad, so both are listed. A shortcut
        // takes the key before the focused button sees it, so one press calls the callback once.
        auto *shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this] { m_onDone(); });
    }
    // Focus given to the view lands on the button; WelcomeWindow makes the view the proxy of its
    // window in turn.
    setFocusProxy(m_continue);
}

QSize WelcomeView::sizeHint() const
{
    // A wrapped label guesses its height for some width of its own; the layout knows it for ours.
    return {width, layout()->heightForWidth(width)};
}
