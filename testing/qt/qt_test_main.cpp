// A GoogleTest entry with a QApplication, for tests that need widgets, the
// event loop or screens (run on Qt's offscreen platform by CTest).
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
