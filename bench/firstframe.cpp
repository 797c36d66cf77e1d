// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for a cold start: the smallest Qt Widgets program, which writes one line to standard
// error when its window paints its first frame, then quits.
#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <cstdio>

namespace {

class FirstFrame final : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_done)
            return;
        m_done = true;
        std::fputs("first frame\n", stderr);
        std::fflush(stderr);
        QCoreApplication::quit();
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    FirstFrame window;
    window.resize(300, 200);
    window.show();
    return QApplication::exec();
}
