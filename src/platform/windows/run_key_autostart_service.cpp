// The Qt side of the Run key: the Windows failure becomes an AutostartError.
#include "platform/autostart_service.h"
#include "platform/windows/run_key_autostart.h"

#include <system_error>

namespace {

class RunKeyAutostart final : public AutostartService
{
public:
    void setAutostart(bool enabled) override
    {
        // Covers the registry calls and the executable path lookup, which both raise
        // std::system_error; other exceptions, such as std::bad_alloc, pass through unchanged.
        try {
            run_key_autostart::set(enabled);
        } catch (const std::system_error &error) {
            // The number goes in first because it cannot contain a placeholder that the next arg
            // would replace.
            throw AutostartError(QStringLiteral("Registro di Windows (errore %1): %2")
                                     .arg(error.code().value())
                                     .arg(QString::fromLocal8Bit(error.what()))
                                     .toStdString());
        }
    }
};

} // namespace

std::unique_ptr<AutostartService> createAutostartService()
{
    return std::make_unique<RunKeyAutostart>();
}
