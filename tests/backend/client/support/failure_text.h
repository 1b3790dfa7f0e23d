#pragma once

#include "../../../support/wait_for.h"
#include "backend/client/backend_exceptions.h"

#include <QString>

// The text a screen would get from an awaited operation: "Exception: ..." when it failed
// with a backend failure, "(no failure)" when it succeeded.
inline QString failureText(QCoro::Task<> task)
{
    try {
        runTask(std::move(task));
    } catch (const BackendException &error) {
        return error.text();
    }
    return QStringLiteral("(no failure)");
}
