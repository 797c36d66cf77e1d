// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for an idle stack's memory: the smallest Qt Widgets program that does what an idle
// stack has done, takes a name on the session bus and shows a frameless window of ten labelled
// icons, then hides the window and waits. Writes "hidden" to standard error once it waits.
#include <QApplication>
#include <QDBusConnection>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <cstdio>

namespace {

QPixmap icon(const QString &name, const QColor &color, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(image.rect().adjusted(4, 4, -4, -4), pixels / 5, pixels / 5);
    QFont font;
    font.setPixelSize(pixels / 2);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, name.left(1));
    painter.end();
    return QPixmap::fromImage(image);
}

class Panel final : public QWidget {
protected:
    void paintEvent(QPaintEvent *event) override
    {
        QWidget::paintEvent(event);
        if (m_painted)
            return;
        m_painted = true;
        // Hidden a moment later, as a stack's panel is closed by the next click.
        QTimer::singleShot(200, this, [this] {
            hide();
            std::fputs("hidden\n", stderr);
            std::fflush(stderr);
        });
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QDBusConnection::sessionBus().registerService(
        QStringLiteral("org.umbel.IdleFloor.p%1").arg(QCoreApplication::applicationPid()));
    Panel panel;
    panel.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    panel.setAttribute(Qt::WA_TranslucentBackground);
    auto *grid = new QGridLayout(&panel);
    for (int i = 0; i < 10; ++i) {
        auto *button = new QToolButton;
        const QString name = QStringLiteral("Application %1").arg(i + 1);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setText(name);
        button->setIcon(icon(name, QColor::fromHsv(i * 35, 170, 215), 64));
        button->setIconSize(QSize(64, 64));
        grid->addWidget(button, i / 4, i % 4);
    }
    panel.show();
    return QApplication::exec();
}
