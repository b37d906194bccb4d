/*
 * Supplies makeTestApplication as a full QApplication, for test programs that create widgets.
 */
#include <QApplication>

#include <memory>

namespace rollterm::testing {
std::unique_ptr<QCoreApplication> makeTestApplication(int& argc, char** argv) {
    return std::make_unique<QApplication>(argc, argv);
}
} // namespace rollterm::testing
