// SPDX-License-Identifier: GPL-3.0-or-later
// The serial port and the child processes want an application object on the
// test thread; it exists for the whole run.

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
