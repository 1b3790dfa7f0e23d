/*
 * Asks questions on the controlling terminal and reads and writes the standard streams. Each
 * prompt opens its own Tty, writes the question, reads one line and closes it again, so prompting
 * works even when standard input and output are redirected. Functions that return an optional use
 * the empty value for "no terminal" or "no input", which differs from an empty line.
 */
#include "cli/terminal.h"

#include "core/crypto/secure_memory.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace terminal {

namespace {

// The controlling terminal, opened for each prompt and closed after it.
class Tty
{
public:
    // O_NOCTTY keeps the open from changing the controlling terminal, and O_CLOEXEC keeps the
    // descriptor out of programs started by exec.
    Tty()
        : m_fd(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC))
    { }
    ~Tty()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    Tty(const Tty &) = delete;
    Tty &operator=(const Tty &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    void write(const QString &text) const
    {
        const QByteArray bytes = text.toUtf8();
        (void)!::write(m_fd, bytes.constData(), size_t(bytes.size()));
    }

    // One line, without its ending; none when the terminal closed before one came.
    std::optional<QString> readLine() const
    {
        QByteArray line;
        char c = 0;
        // Tells an empty line, which gives an empty string, from a terminal that closed before
        // sending a byte.
        bool any = false;
        // Reads one byte at a time, so nothing after the newline is taken. A line cut short by the
        // end of input is still returned.
        while (::read(m_fd, &c, 1) == 1) {
            any = true;
            if (c == '\n')
                break;
            line.append(c);
        }
        c = 0;
        if (!any) {
            wipeBytes(line);
            return std::nullopt;
        }
        if (line.endsWith('\r'))
            line.chop(1);
        QString text = QString::fromUtf8(line);
        // The line may be a secret, so its bytes are cleared once decoded; c is reset above for
        // the same reason.
        wipeBytes(line);
        return text;
    }

private:
    int m_fd;
};

void writeTo(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // Flushed on each call, so text on standard output and standard error appears in the order it
    // was written.
    std::fflush(stream);
}

} // namespace

bool stdinIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

bool stdoutIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

bool colourWanted()
{
    if (!stdoutIsTerminal() || std::getenv("NO_COLOR"))
        return false;
    const char *term = std::getenv("TERM");
    // An unset TERM still counts as wanting colour.
    return !term || std::strcmp(term, "dumb") != 0;
}

std::optional<int> outputWidth()
{
    winsize size {};
    // A terminal may report 0 columns when its size is not known; that counts as no width.
    if (!stdoutIsTerminal() || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return std::nullopt;
    return int(size.ws_col);
}

bool canPrompt()
{
    return Tty().isOpen();
}

std::optional<QString> askLine(const QString &prompt)
{
    const Tty tty;
    if (!tty.isOpen())
        return std::nullopt;
    tty.write(prompt);
    return tty.readLine();
}

std::optional<QString> askSecret(const QString &prompt)
{
    const Tty tty;
    if (!tty.isOpen())
        return std::nullopt;
    termios saved {};
    // If the modes cannot be read there is nothing to restore, so they are left alone and the
    // prompt goes on.
    const bool hasModes = ::tcgetattr(tty.fd(), &saved) == 0;
    if (hasModes) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        // Still echoes the newline, so later output starts on a fresh line although the typed text
        // stays hidden.
        silent.c_lflag |= ECHONL;
        ::tcsetattr(tty.fd(), TCSAFLUSH, &silent);
    }
    tty.write(prompt);
    std::optional<QString> secret = tty.readLine();
    if (hasModes)
        ::tcsetattr(tty.fd(), TCSAFLUSH, &saved);
    return secret;
}

bool confirm(const QString &question)
{
    // Enter alone, or no terminal at all, counts as no.
    const std::optional<QString> answer = askLine(question + QStringLiteral(" [s/N] "));
    return answer
        && (answer->trimmed().compare(QLatin1String("s"), Qt::CaseInsensitive) == 0
            || answer->trimmed().compare(QLatin1String("si"), Qt::CaseInsensitive) == 0
            || answer->trimmed().compare(QLatin1String("sì"), Qt::CaseInsensitive) == 0);
}

// getline allocates the buffer, so both ways out free it. An empty line returns an empty string,
// not the empty optional.
std::optional<QString> readStdinLine()
{
    char *buffer = nullptr;
    size_t capacity = 0;
    const ssize_t length = ::getline(&buffer, &capacity, stdin);
    if (length < 0) {
        std::free(buffer);
        return std::nullopt;
    }
    qsizetype end = length;
    // For "abc\r\n" the length is 5; dropping the newline leaves 4 and dropping the carriage
    // return leaves 3.
    if (end > 0 && buffer[end - 1] == '\n')
        --end;
    if (end > 0 && buffer[end - 1] == '\r')
        --end;
    QString line = QString::fromUtf8(buffer, end);
    // Clears the whole allocation, not just the line's length, and must come before the free.
    wipeMemory(buffer, capacity);
    std::free(buffer);
    return line;
}

void writeOut(const QString &text)
{
    writeTo(stdout, text);
}

void writeError(const QString &text)
{
    writeTo(stderr, text);
}

} // namespace terminal
