#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

// Measuring text needs the application's font database; tests run on Qt's offscreen platform.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
