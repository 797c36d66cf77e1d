// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QString>

/** A round colour button 22 points across with a hairline border; the chosen one carries a
 *  check mark, dark on light colours and white with a faint shadow on the others. The whole
 *  circle is its hit area; its accessible name is the colour's name. */
class ColorSwatchButton final : public QAbstractButton {
    Q_OBJECT

public:
    ColorSwatchButton(const QString &hex, const QString &name, QWidget *parent = nullptr);

    const QString &hex() const { return m_hex; }
    QSize sizeHint() const override;

    static constexpr int diameter = 22;
    /** Room for the keyboard focus ring around the circle. */
    static constexpr int focusMargin = 3;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    QString m_hex;
};
