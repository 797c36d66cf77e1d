// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QMimeData>
#include <QStringList>

/** What a drop from another program carries, as the window system hands it over: bytes per
 *  type, as written. QMimeData::setData would parse a text/uri-list into URLs, which lower-case
 *  the host part. */
class PlatformDrop final : public QMimeData {
public:
    void set(const QString &type, const QByteArray &bytes) { m_bytes.insert(type, bytes); }
    QStringList formats() const override { return m_bytes.keys(); }

protected:
    QVariant retrieveData(const QString &type, QMetaType) const override
    {
        return m_bytes.contains(type) ? QVariant(m_bytes.value(type)) : QVariant();
    }

private:
    QHash<QString, QByteArray> m_bytes;
};
