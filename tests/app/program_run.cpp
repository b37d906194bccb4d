/*
 * Starts one program with the given environment, writes the given input and closes its input,
 * waits up to the time limit, and keeps its exit code, crash flag and both outputs.
 */
#include "program_run.h"

#include "support/test_files.h"

#include <QProcess>

namespace rollterm::testing {

QProcessEnvironment withoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

ProgramRun runProgram(const QString& program, const QStringList& args, const QByteArray& input,
                      const QProcessEnvironment& env, int timeoutMs) {
    QProcess p;
    p.setProcessEnvironment(env);
    // A name without a slash is resolved through programPath; a path is started as given.
    p.start(program.contains(u'/') ? program : programPath(program), args);
    ProgramRun run;
    // A program that never starts leaves exitCode at -1 and crashed false.
    if (!p.waitForStarted(5000)) return run;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(3000);
    }
    run.crashed = p.exitStatus() != QProcess::NormalExit;
    run.exitCode = p.exitCode();
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

} // namespace rollterm::testing
