/*
 * Keeps an opened vault in a background process and hands it to later commands. start runs this
 * same program again as the agent, sends it the vault through a pipe and polls until it answers;
 * run is the agent's side, an event loop behind a local socket. ask, holds and lock are clients
 * that go through request, one JSON line each way per connection. Both ends check that the other
 * process belongs to the same user, and both find the socket through socketPath, so they must see
 * the same XDG_RUNTIME_DIR.
 */
#include "cli/unlock_agent.h"

#include "cli/cli_failure.h"
#include "cli/terminal.h"
#include "cli/unlocked_vault.h"
#include "core/crypto/encryption_helper.h"
#include "core/crypto/field_text.h"
#include "core/crypto/secure_memory.h"
#include "platform/session_lock_monitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace unlock_agent {

namespace {

// The limit holds for each wait on its own (connecting, writing, every read), so a whole request
// can take longer.
constexpr int kAnswerWaitMs = 2000;

// A folder of this user's only: the runtime folder's, or one in /tmp made for it.
QString socketFolder()
{
    // Without a runtime folder the user id keeps users apart in the shared /tmp: user 1000 gets
    // /tmp/velandra-cli-1000.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString base = runtime.isEmpty() ? QStringLiteral("/tmp/velandra-cli-%1").arg(::getuid())
                                           : QString::fromLocal8Bit(runtime) + QStringLiteral("/velandra-cli");
    return base;
}

QString socketPath()
{
    return socketFolder() + QStringLiteral("/agent.sock");
}

// The folder is ours and no one else's, or it is not used at all.
bool folderIsPrivate(bool create)
{
    const QByteArray folder = QFile::encodeName(socketFolder());
    // The result is ignored because the folder may exist already; the check below decides either
    // way.
    if (create)
        (void)::mkdir(folder.constData(), 0700);
    struct stat info
    {
    };
    // lstat does not follow a symbolic link, so a link at this path fails the directory test. Any
    // permission for group or others refuses the folder: 0750 & 077 leaves 050, while 0700 leaves
    // 0.
    return ::lstat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
        && (info.st_mode & 077) == 0;
}

// The process at the other end of a connected socket is this user's.
bool peerIsOwner(qintptr descriptor)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    // The kernel supplies these credentials, so the other process cannot choose what it reports.
    return ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

// One request and its answer, each a line of JSON; none when no agent answers.
std::optional<QJsonObject> request(const QJsonObject &message)
{
    // A client never creates the folder: if it is absent, no agent can be listening in it.
    if (!folderIsPrivate(false))
        return std::nullopt;
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kAnswerWaitMs) || !peerIsOwner(socket.socketDescriptor()))
        return std::nullopt;
    socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    socket.waitForBytesWritten(kAnswerWaitMs);
    // The answer may come in pieces, so reading starts only once a whole line is there; a timeout
    // or a closed connection before that counts as no agent.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerWaitMs))
            return std::nullopt;
    }
    QByteArray line = socket.readLine();
    // A line that is not a JSON object gives an empty object, not nullopt, so callers that need a
    // value must look for its key.
    QJsonObject answer = QJsonDocument::fromJson(line).object();
    wipeBytes(line);
    return answer;
}

// What the agent holds, wiped when it ends.
struct Held
{
    QString userId;
    QByteArray salt;
    QString masterPassword;
    // Both derived keys in one block of 2 * DerivedKeys::keySize bytes; run refuses any other
    // size.
    QByteArray keys;

    ~Held()
    {
        wipeText(masterPassword);
        wipeBytes(keys);
        wipeBytes(salt);
    }
};

} // namespace

void start(const UnlockedVault &vault, const QString &userId, int seconds)
{
    // Checked before the running agent is ended, so a bad number leaves that one in place. The
    // upper limit is 24 * 3600 = 86400 seconds.
    if (seconds < 1 || seconds > kMaxSeconds)
        throw CliFailure(ExitCode::Usage, QStringLiteral("--keep-unlocked va da 1 a %1 secondi.").arg(kMaxSeconds));
    (void)lock();
    // Checked here as well as in the agent, because the agent's error output goes to /dev/null and
    // only this process can tell the user.
    if (!folderIsPrivate(true)) {
        throw CliFailure(ExitCode::Failure,
            QStringLiteral("La cartella dell'agente non è privata: %1 (deve essere tua, con permessi 700).")
                .arg(socketFolder()));
    }
    // ask adopts the keys under the same iteration count, so the two places have to change
    // together.
    const auto keys = EncryptionHelper::keysFor(vault.masterPassword, vault.salt, FieldFormat::currentIterations);
    // The read starts at the encryption key and runs for two key lengths, so it depends on the
    // second key lying directly behind the first in DerivedKeys.
    QByteArray payload
        = QJsonDocument(QJsonObject {
                            {QStringLiteral("userId"), userId},
                            {QStringLiteral("salt"), QString::fromLatin1(vault.salt.toBase64())},
                            {QStringLiteral("master"), vault.masterPassword},
                            {QStringLiteral("keys"),
                                QString::fromLatin1(QByteArray(
                                    reinterpret_cast<const char *>(keys->encryptionKey()), 2 * DerivedKeys::keySize)
                                                        .toBase64())},
                        })
              .toJson(QJsonDocument::Compact)
        + '\n';

    // The vault reaches the agent through a pipe: never its command line or environment.
    int channel[2];
    // Close-on-exec keeps both pipe ends out of the new program; the copy that dup2 makes as
    // standard input does not carry the flag and stays open.
    if (::pipe2(channel, O_CLOEXEC) != 0)
        throw CliFailure(ExitCode::Failure, QStringLiteral("Impossibile avviare l'agente di sblocco."));
    // The path and the time are built before the fork, since the child must not allocate memory.
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray time = QByteArray::number(seconds);
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // The child takes the pipe as standard input and starts its own session, which detaches it
    // from the terminal the command was typed in.
    const pid_t child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls until exec: this process has threads.
        ::dup2(channel[0], STDIN_FILENO);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::setsid();
        char *const arguments[] = {const_cast<char *>(program.constData()), const_cast<char *>("__agent"),
            const_cast<char *>(time.constData()), nullptr};
        ::execv(program.constData(), arguments);
        ::_exit(127);
    }
    ::close(channel[0]);
    ::close(quiet);
    // A failed fork (-1) skips the write, and a partial write counts as a failure too: the agent
    // needs the whole line. The payload is wiped before either outcome is reported.
    const bool sent = child > 0 && ::write(channel[1], payload.constData(), size_t(payload.size())) == payload.size();
    ::close(channel[1]);
    wipeBytes(payload);
    if (!sent)
        throw CliFailure(ExitCode::Failure, QStringLiteral("Impossibile avviare l'agente di sblocco."));
    // Ready once it answers: the command after this one finds it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Any answer will do, so no user is named. The pauses alone add up to 100 * 20 ms = 2
        // seconds before start gives up.
        if (request({{QStringLiteral("ask"), QStringLiteral("status")}}))
            return;
        ::usleep(20000);
    }
    throw CliFailure(ExitCode::Failure, QStringLiteral("L'agente di sblocco non risponde."));
}

std::optional<UnlockedVault> ask(const QString &userId)
{
    std::optional<QJsonObject> answer
        = request({{QStringLiteral("ask"), QStringLiteral("keys")}, {QStringLiteral("userId"), userId}});
    // An agent that holds another user's vault does answer, but without "master", so this gives
    // none as well.
    if (!answer || !answer->contains(QStringLiteral("master")))
        return std::nullopt;
    UnlockedVault vault;
    vault.masterPassword = answer->value(QStringLiteral("master")).toString();
    vault.salt = QByteArray::fromBase64(answer->value(QStringLiteral("salt")).toString().toLatin1());
    QByteArray keys = QByteArray::fromBase64(answer->value(QStringLiteral("keys")).toString().toLatin1());
    answer.reset();
    if (keys.size() != 2 * DerivedKeys::keySize)
        return std::nullopt;
    // Puts the keys in the cache under this password, salt and iteration count, so that decrypting
    // with the returned vault needs no derivation.
    EncryptionHelper::adoptKeys(vault.masterPassword, vault.salt, FieldFormat::currentIterations, keys);
    wipeBytes(keys);
    return vault;
}

bool lock()
{
    // Any answer counts as an agent that was running, whichever user's vault it held.
    return request({{QStringLiteral("ask"), QStringLiteral("lock")}}).has_value();
}

int run(int seconds)
{
    // Locked memory: the keys never go to swap.
    (void)::mlockall(MCL_CURRENT | MCL_FUTURE);
    Held held;
    {
        // The block ends the life of the input line and the parsed payload before the agent starts
        // to serve; only held remains.
        std::optional<QString> line = terminal::readStdinLine();
        if (!line)
            return 1;
        const QJsonObject payload = QJsonDocument::fromJson(line->toUtf8()).object();
        wipeText(*line);
        held.userId = payload.value(QStringLiteral("userId")).toString();
        held.salt = QByteArray::fromBase64(payload.value(QStringLiteral("salt")).toString().toLatin1());
        held.masterPassword = payload.value(QStringLiteral("master")).toString();
        held.keys = QByteArray::fromBase64(payload.value(QStringLiteral("keys")).toString().toLatin1());
    }
    // The user id must not be empty: a request without one reads as an empty string, which would
    // otherwise match below and be given the vault.
    if (held.userId.isEmpty() || held.keys.size() != 2 * DerivedKeys::keySize || !folderIsPrivate(true))
        return 1;

    QLocalServer server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    // An agent that was killed leaves its socket file behind, and listen would fail on it.
    QLocalServer::removeServer(socketPath());
    if (!server.listen(socketPath()))
        return 1;
    // lifetime is started once and never again, so it caps the agent's whole life; idle starts
    // afresh each time the keys are handed over.
    QTimer lifetime;
    lifetime.setSingleShot(true);
    QTimer idle;
    idle.setSingleShot(true);
    QObject::connect(&lifetime, &QTimer::timeout, qApp, &QCoreApplication::quit);
    QObject::connect(&idle, &QTimer::timeout, qApp, &QCoreApplication::quit);
    // As the app locks its vault: when the session locks or the machine goes to sleep.
    const std::unique_ptr<SessionLockMonitor> sessionLock = createSessionLockMonitor();
    QObject::connect(sessionLock.get(), &SessionLockMonitor::sessionLocking, qApp, &QCoreApplication::quit);
    lifetime.start(std::chrono::seconds(seconds));
    // For 120 seconds both timers end together; for 3600 an agent that is never asked for its keys
    // ends after 300.
    idle.start(std::chrono::seconds(std::min(seconds, kIdleSeconds)));

    // The handlers refer to run's local variables, which is sound because they run only inside
    // exec below. The inner one copies the socket pointer, since the loop variable is gone by the
    // time data arrives.
    QObject::connect(&server, &QLocalServer::newConnection, &server, [&] {
        while (QLocalSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!peerIsOwner(socket->socketDescriptor())) {
                socket->abort();
                continue;
            }
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [&, socket] {
                // readyRead can fire with only part of a line; the handler then waits for the next
                // signal.
                if (!socket->canReadLine())
                    return;
                const QJsonObject message = QJsonDocument::fromJson(socket->readLine()).object();
                const QString ask = message.value(QStringLiteral("ask")).toString();
                QJsonObject answer {{QStringLiteral("agent"), true}};
                if (ask == QLatin1String("lock")) {
                    // quit only tells the event loop to end, so this handler still runs on and the
                    // caller gets its answer.
                    QCoreApplication::quit();
                } else if (message.value(QStringLiteral("userId")).toString() == held.userId) {
                    // A request for another user falls past this branch and learns only that an
                    // agent is running.
                    answer.insert(QStringLiteral("unlocked"), true);
                    if (ask == QLatin1String("keys")) {
                        // Only a handover of the keys restarts the idle time; a status request
                        // leaves it running.
                        idle.start(std::chrono::seconds(std::min(seconds, kIdleSeconds)));
                        answer.insert(QStringLiteral("master"), held.masterPassword);
                        answer.insert(QStringLiteral("salt"), QString::fromLatin1(held.salt.toBase64()));
                        answer.insert(QStringLiteral("keys"), QString::fromLatin1(held.keys.toBase64()));
                    }
                }
                QByteArray line = QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n';
                socket->write(line);
                socket->flush();
                wipeBytes(line);
                // One request per connection: closing waits for the answer still to be written,
                // and the socket then deletes itself on disconnected.
                socket->disconnectFromServer();
            });
        }
    });
    QCoreApplication::exec();
    server.close();
    QLocalServer::removeServer(socketPath());
    return 0;
}

bool holds(const QString &userId)
{
    const std::optional<QJsonObject> answer
        = request({{QStringLiteral("ask"), QStringLiteral("status")}, {QStringLiteral("userId"), userId}});
    // A missing "unlocked" reads as false, which covers an agent that holds another user's vault.
    return answer && answer->value(QStringLiteral("unlocked")).toBool();
}

} // namespace unlock_agent
