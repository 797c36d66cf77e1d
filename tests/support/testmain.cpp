// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGuiApplication>

#include <gtest/gtest.h>

// Image and painter code needs a GUI application; the offscreen platform keeps tests headless.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Desktop settings of the process's own: the tests' schemas first, values in memory only,
    // never the user's.
    qputenv("GSETTINGS_SCHEMA_DIR", UMBEL_TEST_SCHEMA_DIR);
    qputenv("GSETTINGS_BACKEND", "memory");
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
