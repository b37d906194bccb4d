// rollterm-link-relay: the link relay as a program, for shell tests. It relays 127.0.0.1:PORT (a free port, or
// --port) to the server at --target, prints its port on the first line of standard output, and takes one
// command a line on standard input:
//   pass|hold|discard up|down      the direction's mode from now on
//   cut                            closes every connection now
//   after N up|down MODE           after N more bytes in the direction, MODE
//   at TEXT up|down MODE           at the first piece carrying TEXT (as UTF-16LE, as TDS carries SQL text)
//   quit
// Each command is answered "ok" or "error: ..." on standard output.
#include "link_relay.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

using namespace rollterm::linkrelay;

namespace {

bool run(const QList<QByteArray>& w, LinkRelay& relay) {
    Mode mode{};
    Direction direction{};
    if (w.size() == 1 && w[0] == "cut") {
        relay.setMode(Direction::Up, Mode::Cut);
        return true;
    }
    if (w.size() == 2 && modeFromName(w[0], mode) && directionFromName(w[1], direction)) {
        relay.setMode(direction, mode);
        return true;
    }
    if (w.size() == 4 && directionFromName(w[2], direction) && modeFromName(w[3], mode)) {
        if (w[0] == "after") {
            bool ok = false;
            const qint64 bytes = w[1].toLongLong(&ok);
            if (!ok || bytes < 0) return false;
            relay.setModeAfter(direction, bytes, mode);
            return true;
        }
        if (w[0] == "at") {
            const QString text = QString::fromUtf8(w[1]);
            relay.setModeAt(direction,
                            QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2), mode);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    int target = 0, port = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--target") target = std::atoi(argv[i + 1]);
        else if (option == "--port") port = std::atoi(argv[i + 1]);
    }
    if (target <= 0 || target > 65535 || port < 0 || port > 65535) {
        std::fprintf(stderr, "usage: rollterm-link-relay --target PORT [--port PORT]\n");
        return 2;
    }
    LinkRelay relay(static_cast<uint16_t>(target), static_cast<uint16_t>(port));
    try {
        std::printf("%u\n", relay.start());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        const QList<QByteArray> words = QByteArray::fromStdString(line).simplified().split(' ');
        if (words.value(0) == "quit") break;
        if (words.value(0).isEmpty()) continue;
        std::printf(run(words, relay) ? "ok\n" : "error: unknown command\n");
        std::fflush(stdout);
    }
    return 0;
}
