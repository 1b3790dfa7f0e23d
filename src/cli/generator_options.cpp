/*
 * Checks the length and character-class options of the command line, then hands them to the
 * password generator. A bad length or an empty set of classes is a Usage failure, raised before
 * anything is generated.
 */
#include "cli/generator_options.h"

#include "cli/cli_failure.h"
#include "cli/command_line.h"
#include "core/generator/password_generator.h"

namespace {
constexpr int kDefaultLength = 10;
constexpr int kMinLength = 8;
constexpr int kMaxLength = 128;
} // namespace

QString generateFromOptions(const Invocation &invocation)
{
    int length = kDefaultLength;
    if (invocation.values.contains(QStringLiteral("length"))) {
        bool ok = false;
        length = invocation.value(QStringLiteral("length")).toInt(&ok);
        // Text that is no integer leaves ok false, so "abc" is refused just as 7 and 129 are,
        // while 8 and 128 pass.
        if (!ok || length < kMinLength || length > kMaxLength) {
            throw CliFailure(ExitCode::Usage,
                QStringLiteral("La lunghezza va da %1 a %2 caratteri.").arg(kMinLength).arg(kMaxLength));
        }
    }
    ClassFlags flags;
    flags.useSymbols = !invocation.has(QStringLiteral("no-symbols"));
    flags.useLowercase = !invocation.has(QStringLiteral("no-lower"));
    flags.useUppercase = !invocation.has(QStringLiteral("no-upper"));
    flags.useNumbers = !invocation.has(QStringLiteral("no-digits"));
    if (flags.count() == 0)
        throw CliFailure(ExitCode::Usage, QStringLiteral("Lascia almeno un tipo di carattere."));
    // As on the generator screen: no repeats is dropped where the pool is too small for it.
    const bool noRepeat = invocation.has(QStringLiteral("no-repeat")) && availableCharacterPoolSize(flags) >= length;
    // With digits alone and a length of 12 there are at most ten distinct characters, so noRepeat
    // is false and characters may repeat.
    return generatePassword(length, noRepeat, flags);
}
