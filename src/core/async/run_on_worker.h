#pragma once

#include <QFuture>
#include <QPromise>
#include <QtConcurrent>

#include <utility>
#include <exception>
#include <type_traits>

// Runs `function` on a worker of the global thread pool. A failure reaches whoever awaits
// the future as the exception it was: QtConcurrent::run on its own would hand over a
// QUnhandledException for anything that is not a QException, which no caller's catch of
// the real type would see.
template<typename Function> auto runOnWorker(Function function) -> QFuture<std::invoke_result_t<Function>>
{
    using Result = std::invoke_result_t<Function>;
    return QtConcurrent::run([function = std::move(function)](QPromise<Result> &promise) {
        try {
            if constexpr (std::is_void_v<Result>)
                function();
            else
                promise.addResult(function());
        } catch (...) {
            promise.setException(std::current_exception());
        }
    });
}
