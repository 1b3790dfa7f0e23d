// velandra-cli's command line comes from whoever runs it, scripts included: any list of
// arguments is either a command of the table with its options and arguments, or a usage
// refusal (exit 2), never a crash or a command the table does not have.
#include "cli/cli_failure.h"
#include "cli/command_line.h"
#include "cli/command_table.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // One argument per line, as a shell would hand them over.
    QStringList arguments;
    for (const QByteArray &line : QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\n'))
        arguments.append(QString::fromUtf8(line));
    Invocation invocation;
    try {
        invocation = parseCommandLine(arguments, commandTable());
    } catch (const CliFailure &refused) {
        if (refused.code() != ExitCode::Usage || refused.message().isEmpty())
            std::abort();
        return 0;
    }
    if (!invocation.command || invocation.command->name != arguments.constFirst())
        std::abort();
    for (auto it = invocation.values.cbegin(); it != invocation.values.cend(); ++it) {
        const auto &options = invocation.command->options;
        if (std::none_of(options.begin(), options.end(), [&](const OptionSpec &o) { return o.name == it.key(); }))
            std::abort();
    }
    if (!invocation.help && invocation.arguments.size() < invocation.command->requiredArguments)
        std::abort();
    (void)commandHelp(*invocation.command);
    return 0;
}
