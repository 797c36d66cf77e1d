// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QUuid>

class StackView;

/** The panel's content for assistive technology: a list whose children are its apps. */
class StackViewAccessible final : public QAccessibleWidget {
public:
    explicit StackViewAccessible(StackView *view);
    ~StackViewAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    /** Makes Qt describe every StackView through this class. */
    static void install();

private:
    StackView *view() const;
    /** One interface per entry, kept for the life of the view (Qt owns them once registered). */
    mutable QHash<QUuid, QAccessible::Id> m_items;
};
