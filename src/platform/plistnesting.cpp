// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/plistnesting.h"

#include <QByteArrayView>

#include <vector>

namespace {

// ---- XML -------------------------------------------------------------------------------

/** The index just past `end` searched from `from`, or -1. */
qsizetype skipPast(const QByteArray &data, qsizetype from, const char *end)
{
    const qsizetype found = data.indexOf(end, from);
    return found < 0 ? -1 : found + qsizetype(qstrlen(end));
}

/** The index of the '>' closing the markup that starts at `from`, quotes and a document
 *  type's internal subset ("[...]") skipped; -1 when there is none. */
qsizetype markupEnd(const QByteArray &data, qsizetype from)
{
    char quote = 0;
    int brackets = 0;
    for (qsizetype i = from; i < data.size(); ++i) {
        const char c = data.at(i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            return i;
        }
    }
    return -1;
}

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isContainerTag(QByteArrayView name)
{
    return name.compare("dict", Qt::CaseInsensitive) == 0 || name.compare("array", Qt::CaseInsensitive) == 0;
}

bool xmlFits(const QByteArray &data, int maxDepth)
{
    // Containers are what the parser descends into; every other element adds at most the
    // outer <plist> and one leaf, so any deeper element nesting is refused as well.
    const int maxElements = maxDepth + 2;
    int containers = 0;
    int elements = 0;
    for (qsizetype i = data.indexOf('<'); i >= 0; i = data.indexOf('<', i)) {
        const QByteArrayView rest = QByteArrayView(data).sliced(i);
        if (rest.startsWith("<!--"))
            i = skipPast(data, i + 4, "-->");
        else if (rest.startsWith("<![CDATA["))
            i = skipPast(data, i + 9, "]]>");
        else if (rest.startsWith("<?"))
            i = skipPast(data, i + 2, "?>");
        else if (rest.startsWith("<!")) {
            const qsizetype end = markupEnd(data, i + 2);
            i = end < 0 ? -1 : end + 1;
        } else {
            const bool closing = rest.startsWith("</");
            const qsizetype nameStart = i + (closing ? 2 : 1);
            const qsizetype end = markupEnd(data, nameStart);
            if (end < 0)
                return false;
            qsizetype nameEnd = nameStart;
            while (nameEnd < end && !isXmlSpace(data.at(nameEnd)) && data.at(nameEnd) != '/')
                ++nameEnd;
            const bool container = isContainerTag(QByteArrayView(data).sliced(nameStart, nameEnd - nameStart));
            const bool empty = !closing && data.at(end - 1) == '/';
            if (closing) {
                elements = qMax(0, elements - 1);
                if (container)
                    containers = qMax(0, containers - 1);
            } else {
                if (container && containers + 1 > maxDepth)
                    return false;
                if (!empty) {
                    if (++elements > maxElements)
                        return false;
                    if (container)
                        ++containers;
                }
            }
            i = end + 1;
        }
        if (i < 0)
            return false;
    }
    return true;
}

// ---- binary ----------------------------------------------------------------------------

constexpr quint64 headerSize = 8;
constexpr quint64 trailerSize = 32;

quint64 bigEndian(const uchar *bytes, int width)
{
    quint64 value = 0;
    for (int i = 0; i < width; ++i)
        value = value << 8 | bytes[i];
    return value;
}

/** The container an object reference led into: where its unread references are and how
 *  many are left. */
struct Frame {
    quint64 at;
    quint64 left;
};

/** Walks a binary list's object graph depth first with an explicit stack of at most
 *  `maxDepth` frames, counting every value each time a reference reaches it. */
class BinaryWalk {
public:
    BinaryWalk(const QByteArray &data, int maxDepth)
        : m_bytes(reinterpret_cast<const uchar *>(data.constData()))
        , m_size(quint64(data.size()))
        , m_maxDepth(std::size_t(maxDepth))
    {
    }

    bool fits()
    {
        if (m_size < headerSize + trailerSize)
            return false;
        const uchar *trailer = m_bytes + m_size - trailerSize;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_objects = bigEndian(trailer + 8, 8);
        const quint64 top = bigEndian(trailer + 16, 8);
        m_table = bigEndian(trailer + 24, 8);
        const quint64 tableLimit = m_size - trailerSize;
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || m_objects == 0
            || top >= m_objects || m_table < headerSize || m_table > tableLimit
            || m_objects > (tableLimit - m_table) / quint64(m_offsetSize))
            return false;
        m_stack.reserve(m_maxDepth);
        if (!enter(top))
            return false;
        while (!m_stack.empty()) {
            Frame &frame = m_stack.back();
            if (frame.left == 0) {
                m_stack.pop_back();
                continue;
            }
            const quint64 index = bigEndian(m_bytes + frame.at, m_refSize);
            frame.at += quint64(m_refSize);
            --frame.left;
            if (index >= m_objects || !enter(index))
                return false;
        }
        return true;
    }

private:
    /** Counts the object and, for a container, pushes its references; false when a limit
     *  is passed or the object lies outside the object area. */
    bool enter(quint64 index)
    {
        // A reference is at least one byte, so only shared containers unfold past this.
        if (++m_values > m_size)
            return false;
        const quint64 offset = bigEndian(m_bytes + m_table + index * quint64(m_offsetSize), m_offsetSize);
        if (offset < headerSize || offset >= m_table)
            return false;
        const uchar marker = m_bytes[offset];
        const int type = marker >> 4;
        // Arrays, sets and dictionaries; every other object holds no references.
        if (type != 0xA && type != 0xC && type != 0xD)
            return true;
        if (m_stack.size() >= m_maxDepth)
            return false;
        quint64 count = marker & 0xF;
        quint64 at = offset + 1;
        if (count == 0xF) {
            // The count follows as an integer object of 1, 2, 4 or 8 bytes.
            if (at >= m_table || (m_bytes[at] >> 4) != 0x1 || (m_bytes[at] & 0xF) > 3)
                return false;
            const int width = 1 << (m_bytes[at] & 0xF);
            if (at + 1 + quint64(width) > m_table)
                return false;
            count = bigEndian(m_bytes + at + 1, width);
            at += 1 + quint64(width);
        }
        const quint64 perEntry = quint64(m_refSize) * (type == 0xD ? 2 : 1);
        if (count > (m_table - at) / perEntry)
            return false;
        m_stack.push_back({at, count * (type == 0xD ? 2 : 1)});
        return true;
    }

    const uchar *m_bytes;
    quint64 m_size;
    std::size_t m_maxDepth;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objects = 0;
    quint64 m_table = 0;
    quint64 m_values = 0;
    std::vector<Frame> m_stack;
};

} // namespace

namespace PlistNesting {

bool fits(const QByteArray &data, int maxDepth)
{
    // The library takes data for binary exactly when it starts so.
    if (data.startsWith("bplist00"))
        return BinaryWalk(data, maxDepth).fits();
    return xmlFits(data, maxDepth);
}

} // namespace PlistNesting
