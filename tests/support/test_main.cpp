// Test programs run with a Qt application object, so the Qt parts (SQL drivers, timers, serial ports) behave
// as in the terminal. Widget tests create their own QApplication through ROLLTERM_WIDGET_TESTS.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

namespace rollterm::testing {
std::unique_ptr<QCoreApplication> makeTestApplication(int& argc, char** argv);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = rollterm::testing::makeTestApplication(argc, argv);
    return RUN_ALL_TESTS();
}
