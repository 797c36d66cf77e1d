// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/plistcodec.h"

#include "support/hostilefiles.h"

#include <QDateTime>
#include <QPoint>
#include <QUrl>

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace {

// Tests the property list codec, which reads XML and binary lists into QVariant values and writes
// XML. Most tests send a value out and back and compare both type and content; others feed in
// binary lists assembled byte by byte, since the codec is only seen to write XML here. The rest
// pin down the limits on depth, size and date range, and the rule that reading and writing accept
// the same values.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

// A failure comes back as a marker text rather than stopping the test, so it shows up as an
// ordinary mismatch in the caller's comparison, with the stage that failed in its message.
QVariant roundTrip(const QVariant &value)
{
    const auto xml = PlistCodec::toXml(value);
    if (!xml)
        return QStringLiteral("<not encoded>");
    const auto back = PlistCodec::parse(*xml);
    return back ? *back : QStringLiteral("<not parsed>");
}

// A binary property list: {name: "Größe", count: -42, ratio: 0.5, on: true, blob: 00 01 ff,
// before: 2000-12-31T23:58:19.750Z, list: [1, {k: "v"}]}.
const char binaryPlist[] =
    "\x62\x70\x6c\x69\x73\x74\x30\x30\xd7\x01\x03\x05\x07\x09\x0b\x0d\x02\x04\x06\x08\x0a\x0c\x0e\x54"
    "\x6e\x61\x6d\x65\x65\x00\x47\x00\x72\x00\xf6\x00\xdf\x00\x65\x55\x63\x6f\x75\x6e\x74\x13\xff\xff"
    "\xff\xff\xff\xff\xff\xd6\x55\x72\x61\x74\x69\x6f\x22\x3f\x00\x00\x00\x52\x6f\x6e\x09\x54\x62\x6c"
    "\x6f\x62\x43\x00\x01\xff\x56\x62\x65\x66\x6f\x72\x65\x33\xc0\x59\x10\x00\x00\x00\x00\x00\x54\x6c"
    "\x69\x73\x74\xa2\x0f\x10\x10\x01\xd1\x11\x12\x51\x6b\x51\x76\x08\x17\x1c\x27\x2d\x36\x3c\x41\x44"
    "\x45\x4a\x4e\x55\x5e\x63\x66\x68\x6b\x6d\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00"
    "\x00\x13\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x6f";

/** The smallest width in bytes that holds `value`. */
int widthFor(quint64 value)
{
    // The width doubles through 1, 2, 4 and 8: 300 needs 2 bytes, 70000 needs 4. The test for 8
    // has to come first, since shifting a 64-bit value by 64 is undefined.
    int width = 1;
    while (width < 8 && value >> (8 * width) != 0)
        width *= 2;
    return width;
}

// The highest of the `width` bytes goes first: 0x0102 in two bytes gives 01 02. Bits above that
// width are dropped, so the caller has to pick one that holds the value.
void appendBigEndian(QByteArray &out, quint64 value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out.append(char(value >> (8 * i)));
}

/** A binary property list of the given objects, the first one at the top; references in
 *  them are `refSize` bytes wide. */
QByteArray binaryLayout(const QList<QByteArray> &objects, int refSize)
{
    QByteArray data("bplist00");
    QList<quint64> offsets;
    for (const QByteArray &object : objects) {
        // Taken before the object is appended, so it is the place where the object starts; the
        // first is 8, right after the header.
        offsets.append(quint64(data.size()));
        data.append(object);
    }
    // The table follows the last object, so its own position is larger than any offset in it. A
    // width that holds this position therefore holds them all.
    const quint64 table = quint64(data.size());
    const int offsetSize = widthFor(table);
    for (const quint64 offset : offsets)
        appendBigEndian(data, offset, offsetSize);
    // The trailer is 32 bytes and is found from the end of the data, so nothing may follow it: six
    // filler bytes, the two widths, then the object count, the index of the top object and the
    // position of the table.
    data.append(QByteArray(6, '\0'));
    data.append(char(offsetSize));
    data.append(char(refSize));
    appendBigEndian(data, quint64(objects.size()), 8);
    appendBigEndian(data, 0, 8);
    appendBigEndian(data, table, 8);
    return data;
}

/** `levels` arrays, each but the last holding `fanOut` references to the next one: `levels`
 *  deep, and with a fan-out of 2 they unfold into 2^levels values. */
QByteArray binaryChain(int levels, int fanOut)
{
    // References run up to `levels` - 1, so a width that holds `levels` is enough.
    const int refSize = widthFor(quint64(levels));
    QList<QByteArray> objects;
    // The array made in round `level` has index `level` - 1 and refers to index `level`, the next
    // one. With three levels, object 0 refers to 1, 1 refers to 2, and 2 is the empty array added
    // last.
    for (int level = 1; level < levels; ++level) {
        // The high half of the byte marks an array and the low half is its count. The value 15
        // there means that the count follows separately, so `fanOut` must stay below it.
        QByteArray array(1, char(0xA0 | fanOut));
        for (int i = 0; i < fanOut; ++i)
            appendBigEndian(array, quint64(level), refSize);
        objects.append(array);
    }
    objects.append(QByteArray(1, char(0xA0)));
    return binaryLayout(objects, refSize);
}

/** A binary property list of one date, `seconds` after 2001-01-01 UTC. */
QByteArray binaryDate(double seconds)
{
    // The marker of a date, which is followed by the eight bytes of a double, highest first.
    QByteArray date(1, char(0x33));
    appendBigEndian(date, std::bit_cast<quint64>(seconds), 8);
    return binaryLayout({date}, 1);
}

QVariant nestedLists(int depth)
{
    // The innermost empty list counts as a level: depth 1 is [] and depth 3 is [[[]]].
    QVariant value = QVariantList();
    for (int level = 1; level < depth; ++level)
        value = QVariantList{value};
    return value;
}

} // namespace

TEST(PlistCodec, NestedValuesSurviveXml)
{
    const QVariantMap value{
        {QStringLiteral("text"), QStringLiteral("a <b> & \"c\" — ünïcødé ☺")},
        {QStringLiteral("empty text"), QString()},
        {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("negative"), qint64(-7)},
        {QStringLiteral("largest"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("smallest"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("real"), 0.1},
        {QStringLiteral("whole real"), 3.0},
        {QStringLiteral("bytes"), QByteArray("\x00\x01\xfe\xff", 4)},
        {QStringLiteral("no bytes"), QByteArray()},
        {QStringLiteral("date"), utc("2024-02-29T23:59:59Z")},
        {QStringLiteral("empty list"), QVariantList()},
        {QStringLiteral("empty map"), QVariantMap()},
        {QStringLiteral("ключ"), QVariantList{qint64(1), QStringLiteral("two"),
                                             QVariantMap{{QStringLiteral("deep"), QVariantList{QVariantList{false}}}}}},
    };
    const QVariant back = roundTrip(value);
    ASSERT_EQ(back.typeId(), QMetaType::QVariantMap);
    const QVariantMap map = back.toMap();
    // Comparing the keys first catches entries that were lost or added, which the loop over the
    // original keys could not fully show.
    EXPECT_EQ(map.keys(), value.keys());
    for (auto it = value.begin(); it != value.end(); ++it) {
        // The type is checked on its own because QVariant can call numbers of different types
        // equal: a 3.0 that came back as the integer 3 would pass the next line.
        EXPECT_EQ(map.value(it.key()).typeId(), it.value().typeId()) << it.key().toStdString();
        EXPECT_EQ(map.value(it.key()), it.value()) << it.key().toStdString();
    }
    // Compared as plain doubles, so the XML must carry enough digits to give exactly the same
    // value.
    EXPECT_EQ(map.value(QStringLiteral("real")).toDouble(), 0.1);
}

TEST(PlistCodec, NarrowerTypesComeBackAsThePlistTypes)
{
    struct Case {
        QVariant in;
        QVariant out;
    };
    // Integers all come back as qint64. 4000000000 does not fit a signed 32-bit integer and would
    // turn negative if it passed through one. 1.5 is exact as a float, so widening it changes
    // nothing.
    const Case cases[] = {
        {QVariant(int(-3)), QVariant(qint64(-3))},
        {QVariant(uint(4000000000U)), QVariant(qint64(4000000000LL))},
        {QVariant(quint64(5)), QVariant(qint64(5))},
        {QVariant(1.5f), QVariant(1.5)},
        {QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}),
         QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b")})},
    };
    for (const Case &c : cases) {
        const QVariant back = roundTrip(c.in);
        EXPECT_EQ(back.typeId(), c.out.typeId()) << c.in.typeName();
        EXPECT_EQ(back, c.out) << c.in.typeName();
    }
}

TEST(PlistCodec, DatesAreUtcAndKeepWholeSeconds)
{
    // The dates lie on both sides of 1970 and of 2001, the zero point of binary dates, so negative
    // counts of seconds are covered.
    const char *dates[] = {"2001-01-01T00:00:00Z", "2000-12-31T23:59:59Z", "1970-01-01T00:00:00Z",
                           "1934-05-06T07:08:09Z", "2067-12-31T12:00:00Z"};
    for (const char *iso : dates) {
        const QVariant back = roundTrip(utc(iso));
        ASSERT_EQ(back.typeId(), QMetaType::QDateTime) << iso;
        EXPECT_EQ(back.toDateTime().timeSpec(), Qt::UTC) << iso;
        EXPECT_EQ(back.toDateTime(), utc(iso)) << iso;
    }
    // Fractions are cut towards the past. This date lies 0.1 seconds before 2001, so cutting its
    // count towards zero would move it into the new year.
    EXPECT_EQ(roundTrip(utc("2000-12-31T23:59:59.900Z")).toDateTime(), utc("2000-12-31T23:59:59Z"));
    EXPECT_EQ(roundTrip(utc("2024-01-01T00:00:00.999Z")).toDateTime(), utc("2024-01-01T00:00:00Z"));
    // A date in another zone is the same instant.
    const QDateTime berlin(QDate(2020, 6, 1), QTime(14, 0), Qt::OffsetFromUTC, 7200);
    // 14:00 at 7200 seconds ahead of UTC is 12:00 UTC.
    EXPECT_EQ(roundTrip(berlin).toDateTime(), utc("2020-06-01T12:00:00Z"));
}

TEST(PlistCodec, BinaryPlistParses)
{
    // The data holds zero bytes, so its length has to be given. The literal's own closing zero is
    // left out, because it would shift the trailer.
    const auto parsed = PlistCodec::parse(QByteArray(binaryPlist, sizeof binaryPlist - 1));
    ASSERT_TRUE(parsed.has_value());
    // The 0.750 seconds survive because this date is only read; writing XML would drop them.
    const QVariantMap expected{
        {QStringLiteral("name"), QStringLiteral("Größe")},
        {QStringLiteral("count"), qint64(-42)},
        {QStringLiteral("ratio"), 0.5},
        {QStringLiteral("on"), true},
        {QStringLiteral("blob"), QByteArray("\x00\x01\xff", 3)},
        {QStringLiteral("before"), utc("2000-12-31T23:58:19.750Z")},
        {QStringLiteral("list"), QVariantList{qint64(1), QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}}},
    };
    EXPECT_EQ(parsed->toMap(), expected);
}

TEST(PlistCodec, RejectsWhatIsNoPropertyList)
{
    // The third input has a header and a dictionary but no trailer, and the fourth loses its last
    // 19 bytes and with them part of the trailer. Explicit lengths keep the zero bytes in the last
    // one.
    const QByteArray inputs[] = {
        QByteArray(),
        QByteArray("not a plist"),
        QByteArray("bplist00\xd1\x01\x02", 11),
        QByteArray(binaryPlist, sizeof binaryPlist - 20),
        QByteArray("\x00\x00\x00\x00", 4),
    };
    for (const QByteArray &input : inputs)
        EXPECT_FALSE(PlistCodec::parse(input).has_value()) << input.toHex().toStdString();
}

TEST(PlistCodec, RefusesValuesPlistsCannotHold)
{
    // The largest quint64 is beyond qint64, and the year 2100 is past the latest date accepted.
    // XML cannot hold a zero character, neither in a text nor in a key. The last value shows that
    // one bad item deep inside refuses the whole, not just that item.
    const QVariant values[] = {
        QVariant(),
        QVariant(QPoint(1, 2)),
        QVariant(QUrl(QStringLiteral("file:///x"))),
        QVariant(std::numeric_limits<quint64>::max()),
        QVariant(QDateTime()),
        QVariant(utc("2100-01-01T00:00:00Z")),
        QVariant(QString(QStringLiteral("cut") + QChar(u'\0') + QStringLiteral("here"))),
        QVariant(QVariantMap{{QString(QStringLiteral("a") + QChar(u'\0')), 1}}),
        QVariant(QVariantMap{{QStringLiteral("ok"), 1},
                             {QStringLiteral("nested"), QVariantList{1, QVariant(QPoint())}}}),
    };
    for (const QVariant &value : values)
        EXPECT_FALSE(PlistCodec::toXml(value).has_value()) << value.typeName();
}

TEST(PlistCodec, NestingIsLimitedInBothFormatsBeforeParsing)
{
    // The cases below spell out 256 and 257, so a change of the limit has to fail here first.
    ASSERT_EQ(PlistCodec::maxDepth, 256);
    struct Case {
        const char *name;
        QByteArray data;
        bool parses;
    };
    // Twenty thousand levels overflowed the stack of the recursive parsers: every reader of a
    // planted Info.plist or preferences file crashed.
    const Case cases[] = {
        {"XML at the limit", HostileFiles::nestedXml(256), true},
        {"XML one level deeper", HostileFiles::nestedXml(257), false},
        {"XML 20000 levels", HostileFiles::nestedXml(20000), false},
        {"binary at the limit", binaryChain(256, 1), true},
        {"binary one level deeper", binaryChain(257, 1), false},
        {"binary 20000 levels", binaryChain(20000, 1), false},
        {"binary array that holds itself", binaryLayout({QByteArray("\xa1\x00", 2)}, 1), false},
        {"binary whose shared arrays unfold into 2^40 values", binaryChain(40, 2), false},
    };
    // The last two cases are not about long chains. The array that holds itself is a single object
    // whose one reference is its own index 0, so following it never ends. The shared arrays are
    // only 40 deep, far below the limit, and take 118 bytes, so depth and size alone would let
    // them through.
    for (const Case &c : cases) {
        const std::optional<QVariant> parsed = PlistCodec::parse(c.data);
        EXPECT_EQ(parsed.has_value(), c.parses) << c.name;
    }
}

TEST(PlistCodec, ReadsOnlyDatesItCanWriteBack)
{
    // A preferences domain is written back whole on every change: a date that read but could
    // not be written kept the domain from ever changing again.
    struct Case {
        double seconds;
        const char *written; // nullptr: the list is refused
    };
    // The range is that of a signed 32-bit count of seconds from 2001. The last row lies above its
    // largest whole value, but cutting the fraction gives 2147483647, which still fits.
    const Case cases[] = {
        {-2147483648.0, "1932-12-13T20:45:52Z"},
        // Its whole second, which XML keeps, lies before the earliest date a list can hold.
        {-2147483648.5, nullptr},
        {2147483647.75, "2069-01-19T03:14:07Z"},
    };
    for (const Case &c : cases) {
        const std::optional<QVariant> parsed = PlistCodec::parse(binaryDate(c.seconds));
        // Must stop the test on a mismatch, as the value is dereferenced below.
        ASSERT_EQ(parsed.has_value(), c.written != nullptr) << c.seconds;
        if (c.written) {
            EXPECT_EQ(roundTrip(*parsed), utc(c.written)) << c.seconds;
        }
    }
}

TEST(PlistCodec, DataPastTheSizeLimitIsRefused)
{
    const QByteArray head = "<plist version=\"1.0\"><string>";
    const QByteArray tail = "</string></plist>";
    // Fills the list up to exactly the limit, so one more byte in the second call is the smallest
    // excess there can be.
    const qsizetype filler = PlistCodec::maxSize - head.size() - tail.size();
    EXPECT_TRUE(PlistCodec::parse(head + QByteArray(filler, 'a') + tail).has_value());
    EXPECT_FALSE(PlistCodec::parse(head + QByteArray(filler + 1, 'a') + tail).has_value());
}

TEST(PlistCodec, WritesOnlyWhatItWouldReadBack)
{
    const auto atLimit = PlistCodec::toXml(nestedLists(PlistCodec::maxDepth));
    ASSERT_TRUE(atLimit.has_value());
    EXPECT_EQ(PlistCodec::parse(*atLimit), nestedLists(PlistCodec::maxDepth));
    EXPECT_FALSE(PlistCodec::toXml(nestedLists(PlistCodec::maxDepth + 1)).has_value());
    // The map is a level of its own, so a list at the limit inside it makes 257.
    EXPECT_FALSE(PlistCodec::toXml(QVariantMap{{QStringLiteral("deep"), nestedLists(PlistCodec::maxDepth)}}).has_value());
}
