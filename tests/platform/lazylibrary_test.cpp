// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lazylibrary.h"

#include <gtest/gtest.h>

#include <cstring>

// Checks that a LazyLibrary stays closed until its first lookup, and that a library or symbol it
// cannot find ends the process with a message naming it.
TEST(LazyLibrary, OpensAtTheFirstSymbolAndFindsWhatTheLibraryNeedsToo)
{
    // libpng needs zlib: the symbols of what it needs are found through it.
    LazyLibrary png(QByteArrayLiteral("libpng16.so.16"));
    EXPECT_FALSE(png.isOpen());
    const auto version = reinterpret_cast<const char *(*)()>(png.symbol("zlibVersion"));
    EXPECT_TRUE(png.isOpen());
    ASSERT_NE(version, nullptr);
    EXPECT_GT(std::strlen(version()), 0U);
    // A second lookup of the same name must give the same address.
    EXPECT_EQ(png.symbol("zlibVersion"), reinterpret_cast<void *>(version));
}

TEST(LazyLibraryDeathTest, AMissingLibraryOrSymbolEndsTheProcessNamingIt)
{
    // This style runs the test program afresh for each death check instead of continuing in a
    // forked copy, which is unreliable once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(LazyLibrary(QByteArrayLiteral("libumbel-nowhere.so.7")).symbol("anything"),
                 "cannot load libumbel-nowhere.so.7");
    EXPECT_DEATH(LazyLibrary(QByteArrayLiteral("libpng16.so.16")).symbol("umbel_no_such_function"),
                 "cannot find umbel_no_such_function in libpng16.so.16");
}
