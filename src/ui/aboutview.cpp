// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/aboutview.h"

#include "model/links.h"
#include "ui/linkbutton.h"
#include "ui/shadowedimage.h"
#include "ui/updatelineview.h"
#include "ui/windowtext.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

using Tone = WindowText::Tone;

// The button serves as the connection's context, so the lambda and its copy of the URL go away
// with it. It comes back without a parent and gets one from the layout it is put into.
LinkButton *opening(const QString &title, double points, const QUrl &url)
{
    auto *link = new LinkButton(title, points);
    QObject::connect(link, &LinkButton::clicked, link, [url] { QDesktopServices::openUrl(url); });
    return link;
}

// The leading stretch does only half of the centring. The caller adds the second one after the
// last item; without it the items would sit against the right edge.
QHBoxLayout *centredRow(int spacing)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addStretch();
    return row;
}

} // namespace

// Builds one column from top to bottom. The layout's own spacing is zero, so each gap is an
// explicit spacer. Both callbacks must hold a function, because they are called without a test and
// an empty std::function throws.
AboutView::AboutView(const QImage &brand, UpdateStatusModel &updates, std::function<void()> onWelcome,
                     std::function<void()> onDone, QWidget *parent)
    : QWidget(parent)
    , m_onWelcome(std::move(onWelcome))
    , m_onDone(std::move(onDone))
{
    setFixedWidth(width);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *mark = new ShadowedImage(brand, 80, Shadow{QPointF(0, 4), 8, QColor::fromRgbF(0, 0, 0, 0.2f)});
    // The mark's margin counts toward the gaps above and below it, so it is taken off both. With a
    // margin of 10, for example, the spacers would be 16 and 2.
    layout->addSpacing(26 - mark->margin());
    layout->addWidget(mark, 0, Qt::AlignHCenter);
    layout->addSpacing(12 - mark->margin());
    layout->addWidget(WindowText::label(QStringLiteral("Umbel"), 20, Tone::primary, QFont::Bold), 0, Qt::AlignHCenter);
    layout->addSpacing(2);
    layout->addWidget(WindowText::label(QStringLiteral("Version ") + Links::version(), 11, Tone::secondary), 0,
                      Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(new UpdateLineView(updates));

    QHBoxLayout *links = centredRow(18);
    links->addWidget(opening(QStringLiteral("Website"), 12, Links::site()));
    // Without a contact address the row holds two links, and the stretches still centre them.
    if (const std::optional<QUrl> contact = Links::contactMailto())
        links->addWidget(opening(QStringLiteral("Contact"), 12, *contact));
    auto *welcome = new LinkButton(QStringLiteral("How stacks work"), 12);
    connect(welcome, &LinkButton::clicked, this, [this] { m_onWelcome(); });
    links->addWidget(welcome);
    links->addStretch();
    layout->addSpacing(18);
    layout->addLayout(links);

    constexpr int noteWidth = 300;
    auto *note = WindowText::wrapped(WindowText::label(privacyNote, 10, Tone::secondary), noteWidth);
    note->setAlignment(Qt::AlignHCenter);
    layout->addSpacing(18);
    // The inset is (360 - 300) / 2 = 30 on each side, so the wrapped note and its insets fill the
    // fixed width exactly.
    layout->addLayout(WindowText::inset(note, (width - noteWidth) / 2));

    QHBoxLayout *footer = centredRow(4);
    footer->addWidget(WindowText::label(Links::ownerLine(), 10, Tone::tertiary));
    footer->addWidget(WindowText::label(QStringLiteral("·"), 10, Tone::tertiary));
    footer->addWidget(opening(QStringLiteral("Terms"), 10, Links::terms()));
    footer->addWidget(WindowText::label(QStringLiteral("·"), 10, Tone::tertiary));
    footer->addWidget(opening(QStringLiteral("Privacy"), 10, Links::privacy()));
    footer->addStretch();
    layout->addSpacing(3);
    layout->addLayout(footer);
    layout->addSpacing(16);

    // A shortcut works for the whole window by default, so Escape is caught whichever child has
    // the focus.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { m_onDone(); });
}

// Asks the layout made in the constructor for its height at 360. This relies on the layout holding
// a wrapped label: a box layout in which no item's height depends on its width answers -1.
QSize AboutView::sizeHint() const
{
    // A wrapped label guesses its height for some width of its own; the layout knows it for ours.
    return {width, layout()->heightForWidth(width)};
}
