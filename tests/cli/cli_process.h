#pragma once

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTimer>

// One run of the built velandra-cli against the fixture's server: standard input written
// and closed, both outputs and the exit code kept.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

struct CliProcess
{
    QString binary;
    QProcessEnvironment environment;

    // The process, started with `arguments`, for a test that talks to it while it runs.
    std::unique_ptr<QProcess> start(const QStringList &arguments, const QStringList &extraEnvironment = {}) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = environment;
        for (const QString &setting : extraEnvironment)
            env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        process->setProcessEnvironment(env);
        process->start(binary, arguments);
        process->waitForStarted();
        return process;
    }

    CliRun run(
        const QStringList &arguments, const QByteArray &input = {}, const QStringList &extraEnvironment = {}) const
    {
        const std::unique_ptr<QProcess> process = start(arguments, extraEnvironment);
        process->write(input);
        process->closeWriteChannel();
        // The event loop turns while it runs: a server of the test's own (the breach range)
        // answers it meanwhile.
        QEventLoop loop;
        QObject::connect(process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        if (process->state() != QProcess::NotRunning)
            loop.exec();
        return CliRun {process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1,
            QString::fromUtf8(process->readAllStandardOutput()), QString::fromUtf8(process->readAllStandardError())};
    }
};
