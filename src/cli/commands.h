/*
 * Declares the command functions of the CLI, which share one shape: the parsed invocation and the
 * backend come in by reference, and a coroutine task comes back. Because the coroutines hold on to
 * those references, both objects must stay alive until the task has finished. The task carries no
 * value.
 */
#pragma once

#include <QCoroTask>

// Forward declarations are enough here because both types appear only as references.
class CliBackend;
struct Invocation;

// The commands of velandra-cli, one function each; a failure ends them with CliFailure or
// the exception of the layer it came from (failure_report.h).
QCoro::Task<> runLogin(const Invocation &invocation, CliBackend &backend);
QCoro::Task<> runLogout(const Invocation &invocation, CliBackend &backend);
QCoro::Task<> runStatus(const Invocation &invocation, CliBackend &backend);
QCoro::Task<> runUnlock(const Invocation &invocation, CliBackend &backend);
QCoro::Task<> runLock(const Invocation &invocation, CliBackend &backend);
QCoro::Task<> runList(const Invocation &invocation, CliBackend &backend);
QCoro::Task<> runShow(const Invocation &invocation, CliBackend &backend);
QCoro::Task<> runCopy(const Invocation &invocation, CliBackend &backend);
QCoro::Task<> runAdd(const Invocation &invocation, CliBackend &backend);
QCoro::Task<> runEdit(const Invocation &invocation, CliBackend &backend);
QCoro::Task<> runRemove(const Invocation &invocation, CliBackend &backend);
QCoro::Task<> runRestore(const Invocation &invocation, CliBackend &backend);
QCoro::Task<> runTotp(const Invocation &invocation, CliBackend &backend);
QCoro::Task<> runHistory(const Invocation &invocation, CliBackend &backend);
QCoro::Task<> runImport(const Invocation &invocation, CliBackend &backend);
QCoro::Task<> runExport(const Invocation &invocation, CliBackend &backend);
QCoro::Task<> runHealth(const Invocation &invocation, CliBackend &backend);
// Takes no backend and returns no task, so it has finished its work by the time the call returns.
void runGenerate(const Invocation &invocation);
