/*
 * Supplies makeTestApplication for test programs that need no widgets: a plain QCoreApplication.
 */
#include <QCoreApplication>

#include <memory>

namespace rollterm::testing {
std::unique_ptr<QCoreApplication> makeTestApplication(int& argc, char** argv) {
    return std::make_unique<QCoreApplication>(argc, argv);
}
} // namespace rollterm::testing
