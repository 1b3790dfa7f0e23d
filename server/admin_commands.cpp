/*
 * Carries out the operator's subcommands against the same database and data folder the server's
 * settings point at, and turns each outcome into an exit code: 0 for success, 1 for a refusal or
 * failure, 2 for wrong words. runAdminCommand splits the arguments into the command's own words
 * and the remaining server settings, parses the settings, then hands both to one function per
 * command. The account commands open the configured storage and work through it, while backup,
 * restore and check use SQLite directly and leave PostgreSQL dumps to its own tools. backup and
 * restore share one copy routine, and restore makes its checks before it writes. Exceptions from a
 * command are caught in runAdminCommand and end as one line on the error stream with exit code 1.
 * The caller must pass at least one argument, which isAdminCommand establishes.
 */
#include "admin_commands.h"

#include "auth/account_codes.h"
#include "auth/credentials.h"
#include "configured_mailer.h"
#include "configured_storage.h"
#include "data_dir.h"
#include "store/postgres/pg_connection.h"
#include "store/postgres/postgres_migrations.h"
#include "store/sqlite/sqlite_migrations.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char *kUsage = "usage: velandra-server users list\n"
                     "       velandra-server users disable|enable|delete|invite EMAIL\n"
                     "       velandra-server backup --to FILE\n"
                     "       velandra-server restore --from FILE [--keys-from FOLDER]\n"
                     "       velandra-server check\n"
                     "with the server's own settings (--data-dir, --database, ...; see --help)";

// An operator's command never makes a database where the settings point at none.
std::unique_ptr<Storage> openStorage(const ServerConfig &config)
{
    // Only the SQLite case can be checked by looking for a file; with a PostgreSQL URL set, the
    // connection itself has to report a wrong target. The exception is caught in runAdminCommand,
    // which prints it and returns 1.
    if (config.databaseUrl.empty() && !fs::exists(sqliteDatabaseFile(config)))
        throw std::runtime_error("no database at " + sqliteDatabaseFile(config).string() + " (wrong --data-dir?)");
    return openConfiguredStorage(config, 1);
}

// Wall-clock time in microseconds since the Unix epoch, the unit dateOf expects and the one
// written to invitations and to the disabled and updated times. Mixing in seconds or milliseconds
// would shift those dates.
std::int64_t nowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Formats microseconds as a UTC minute, dropping the seconds: 1700000000000000 becomes 1700000000
// seconds and prints as "2023-11-14 22:13". An unset time prints as "-". The date always takes the
// first ten characters, which inviteUser relies on when it cuts the day out for the mail.
std::string dateOf(std::optional<std::int64_t> micros)
{
    if (!micros)
        return "-";
    const std::time_t seconds = static_cast<std::time_t>(*micros / 1000000);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &utc);
    return text;
}

int listUsers(const ServerConfig &config, std::ostream &out)
{
    const auto storage = openStorage(config);
    const auto accounts = storage->users.summaries(kDecoyAccountId);
    // Starts at the length of the heading "address", so the column is never narrower than its
    // title. As width is at least the length of every address, the subtraction in padded cannot
    // wrap below zero, and two spaces always follow the text.
    std::size_t width = 7;
    for (const AccountSummary &account : accounts)
        width = std::max(width, account.email.size());
    const auto padded = [width](const std::string &text) { return text + std::string(width - text.size() + 2, ' '); };
    out << padded("address") << "confirmed  created (UTC)       last sign-in (UTC)  entries\n";
    for (const AccountSummary &account : accounts) {
        const std::string created = dateOf(account.createdAt);
        const std::string lastSignIn = dateOf(account.lastSignInAt);
        out << padded(account.email) << (account.confirmedAt ? "yes        " : "no         ") << created
            << std::string(18 - std::min<std::size_t>(created.size(), 17), ' ') << lastSignIn
            << std::string(20 - std::min<std::size_t>(lastSignIn.size(), 19), ' ') << account.entries << "\n";
    }
    out << accounts.size() << (accounts.size() == 1 ? " account\n" : " accounts\n");
    for (const auto &invitation : storage->invitations.pending(nowMicros()))
        out << "invited " << invitation.address << " until " << dateOf(invitation.expiresAt) << " (UTC)\n";
    return 0;
}

// Seven days, 604800000000 microseconds. The product starts from a 64-bit value because it would
// overflow a 32-bit int at the last factor.
constexpr std::int64_t kInvitationMicros = std::int64_t {7} * 24 * 3600 * 1000000;

// Records the invitation, then mails it: an invitation that could not be mailed still
// stands, and the operator is told to pass it on another way.
int inviteUser(const ServerConfig &config, const std::string &rawEmail, std::ostream &out, std::ostream &err)
{
    // From here on the normalized address is the one looked up, stored, mailed and printed; only
    // the refusal repeats what the operator typed.
    const auto email = normalizeEmail(rawEmail);
    if (!email) {
        err << "velandra-server: " << rawEmail << " is not an e-mail address\n";
        return 2;
    }
    const auto storage = openStorage(config);
    if (storage->users.byEmail(*email)) {
        err << "velandra-server: " << *email << " already has an account\n";
        return 1;
    }
    // Taken once, so the expiry that is stored and the one that is printed and mailed are the same
    // instant.
    const std::int64_t now = nowMicros();
    storage->invitations.invite(*email, now, now + kInvitationMicros);
    // Without a public URL the listening address and port stand in, which gives the invited person
    // a usable address only if the server can be reached there.
    const std::string server = config.publicUrl.empty()
        ? "http://" + config.listenAddress + ":" + std::to_string(config.listenPort)
        : config.publicUrl;
    const std::string until = dateOf(now + kInvitationMicros);
    out << "invited " << *email << " until " << until << " (UTC)\n";
    if (config.signups != SignupPolicy::Invite)
        out << "note: the server's --signups is not invite, so the invitation changes nothing until it is\n";
    // Opening the mailer is inside the try as well, so a faulty mail setup is reported like a
    // failed delivery: the stored invitation is kept and the exit code is 1. A storage failure
    // above is not caught here and goes to runAdminCommand.
    try {
        openConfiguredMailer(config)->send({*email, "Un invito a Velandra",
            "Sei stato invitato a creare un account Velandra con questo indirizzo sul server " + server
                + ".\n\nNell'applicazione Velandra collegata a questo server scegli «Registrati» e usa questo "
                  "indirizzo entro il "
                + until.substr(0, 10)
                + " (UTC). Riceverai un codice per confermarlo.\n"
                  "Se non ti aspettavi questo invito, ignora questo messaggio.\n"});
        out << "the invitation was mailed to " << *email << "\n";
    } catch (const std::exception &e) {
        err << "velandra-server: the invitation stands but could not be mailed (" << e.what() << "); tell " << *email
            << " to sign up with that address on " << server << "\n";
        return 1;
    }
    return 0;
}

int deleteUser(const ServerConfig &config, const std::string &email, std::ostream &out, std::ostream &err)
{
    const auto storage = openStorage(config);
    const auto user = storage->users.byEmail(email);
    // The decoy account is answered exactly like an unknown address, so an operator cannot delete
    // it by naming its e-mail.
    if (!user || user->id == kDecoyAccountId) {
        err << "velandra-server: no account " << email << "\n";
        return 1;
    }
    // Its sessions end with it, and with them every realtime channel they opened.
    storage->users.remove(user->id);
    out << "deleted " << email << " with its sessions and entries\n";
    return 0;
}

// Disabled: no sign-in, refresh or code; every session ends now, and with them their
// realtime channels. Enabled: signs in again as before.
int setDisabled(
    const ServerConfig &config, const std::string &email, bool disabled, std::ostream &out, std::ostream &err)
{
    const auto storage = openStorage(config);
    auto user = storage->users.byEmail(email);
    if (!user || user->id == kDecoyAccountId) {
        err << "velandra-server: no account " << email << "\n";
        return 1;
    }
    // The mark is saved before the sessions are removed. In the other order, an account that is
    // still enabled could open a new session between the two steps and keep it. Disabling an
    // account a second time moves disabledAt to the present, and enabling clears it without
    // bringing the ended sessions back.
    const std::int64_t now = nowMicros();
    user->disabledAt = disabled ? std::optional<std::int64_t>(now) : std::nullopt;
    user->updatedAt = now;
    storage->users.save(*user);
    if (disabled)
        storage->sessions.removeAllOf(user->id, {});
    out << (disabled ? "disabled " : "enabled ") << email << (disabled ? "; its sessions ended\n" : "\n");
    return 0;
}

// The first column of the first row `sql` gives, as text; none when it gives no row.
std::optional<std::string> singleValue(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *query = nullptr;
    std::optional<std::string> value;
    // Steps only once, so further rows are ignored. A statement that cannot be prepared, for
    // instance because its table is missing, gives none just as an empty result does; callers use
    // that to tell whether a table exists.
    if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW) {
        const auto *text = sqlite3_column_text(query, 0);
        // The text belongs to the statement and dies with sqlite3_finalize, so it is copied first.
        // An SQL NULL becomes an empty string, which keeps it apart from "no row".
        value = text ? reinterpret_cast<const char *>(text) : "";
    }
    sqlite3_finalize(query);
    return value;
}

// SQLite's online backup API from `from` into a new file `to`, made owner-only (it holds
// every account's data): consistent while a server goes on writing `from`. Returns why it
// failed, nothing on success; a failed copy leaves no file behind.
std::optional<std::string> copySqliteDatabase(const fs::path &from, const fs::path &to)
{
    sqlite3 *source = nullptr;
    sqlite3 *copy = nullptr;
    std::optional<std::string> problem;
    if (!fs::exists(from) || sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        problem = "cannot open " + from.string();
    } else {
        // The mask is in force while SQLite creates the file, so there is no moment when others
        // could open it, as there would be if the mode were changed afterwards. umask applies to
        // the whole process, so the previous value is put back at once.
        const mode_t previous = ::umask(077);
        const int opened = sqlite3_open_v2(to.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        ::umask(previous);
        sqlite3_backup *step = opened == SQLITE_OK ? sqlite3_backup_init(copy, "main", source, "main") : nullptr;
        int result = SQLITE_ERROR;
        if (step) {
            // If a writer holds the source locked, wait up to five seconds before giving up. The
            // -1 below copies all pages in a single step, so only SQLITE_DONE means a complete
            // copy; SQLITE_OK would mean pages remain.
            sqlite3_busy_timeout(source, 5000);
            result = sqlite3_backup_step(step, -1);
            sqlite3_backup_finish(step);
        }
        // The backup API records its errors on the destination connection, so the message is read
        // from copy, and before that handle is closed.
        if (result != SQLITE_DONE)
            problem = copy ? sqlite3_errmsg(copy) : "cannot create " + to.string();
    }
    // Both closes accept null, so every path above may end here. The file is removed only after
    // its connection is closed, and only if the destination was opened at all: an unreadable
    // source leaves `to` untouched. Callers must make sure `to` did not exist before, since a
    // failure deletes it.
    sqlite3_close(copy);
    sqlite3_close(source);
    if (problem && copy) {
        std::error_code ignored;
        fs::remove(to, ignored);
    }
    return problem;
}

// SQLite's online backup: a consistent copy while the server goes on writing.
int backup(const ServerConfig &config, const std::string &target, std::ostream &out, std::ostream &err)
{
    if (!config.databaseUrl.empty()) {
        err << "velandra-server: the database is PostgreSQL: back it up with pg_dump, for example\n"
               "  pg_dump --format=custom --file=velandra.dump '<the --database URL>'\n"
               "and keep the data folder's jwt-secret and publishable-key beside it\n";
        return 1;
    }
    // This check guards more than overwriting: copySqliteDatabase deletes its target when it
    // fails, which must not hit a file that was there already.
    if (fs::exists(target)) {
        err << "velandra-server: " << target << " exists; choose a new file\n";
        return 1;
    }
    if (const auto problem = copySqliteDatabase(sqliteDatabaseFile(config), target)) {
        err << "velandra-server: backup failed: " << *problem << "\n";
        return 1;
    }
    out << "backed up " << sqliteDatabaseFile(config).string() << " to " << target
        << "\nkeep the data folder's jwt-secret and publishable-key with it: a restored server needs both\n";
    return 0;
}

// The database a backup holds, checked before anything is written: an intact SQLite file of
// this server's schema, no newer than this binary knows. Returns its schema version.
long long checkedBackup(const std::string &file)
{
    sqlite3 *db = nullptr;
    // Closes the connection before throwing, so every refusal releases it; before the open, db is
    // still null and closing it does nothing.
    const auto fail = [&](const std::string &why) {
        sqlite3_close(db);
        throw std::runtime_error(file + " " + why);
    };
    if (!fs::is_regular_file(file))
        fail("is not a file");
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail("cannot be opened");
    const auto single = [&](const char *sql) { return singleValue(db, sql); };
    if (single("PRAGMA integrity_check") != std::optional<std::string>("ok"))
        fail("is not an intact SQLite database");
    // An empty migrations table counts as version 0, while a missing one gives none and is
    // refused. The users query only proves that the table exists: a backup with no accounts, count
    // "0", is accepted.
    const auto version = single("SELECT coalesce(max(version), 0) FROM schema_migrations");
    if (!version || !single("SELECT count(*) FROM users"))
        fail("is not a velandra-server database");
    const long long number = std::stoll(*version);
    if (number > latestSqliteSchemaVersion())
        fail("was written by a newer velandra-server (schema " + *version + "); restore it with that version");
    sqlite3_close(db);
    return number;
}

// Into an empty data folder only: a restore never mixes two servers' data.
int restore(const ServerConfig &config, const std::string &source, const std::string &keysFrom, std::ostream &out,
    std::ostream &err)
{
    if (!config.databaseUrl.empty()) {
        err << "velandra-server: the database is PostgreSQL: restore a pg_dump with, for example\n"
               "  pg_restore --clean --if-exists --dbname='<the --database URL>' velandra.dump\n"
               "and put the backup's jwt-secret and publishable-key in every instance's data folder\n";
        return 1;
    }
    const fs::path dir = config.dataDir;
    std::error_code ec;
    // A folder that does not exist yet is fine. If its content cannot be read, is_empty returns
    // false and the restore is refused, so a doubtful folder counts as occupied.
    if (fs::exists(dir) && !fs::is_empty(dir, ec)) {
        err << "velandra-server: " << dir.string() << " is not empty; restore into a new or empty data folder\n";
        return 1;
    }
    // The backup and both key files are examined before the data folder is prepared, so a wrong
    // path or an unsuitable backup leaves nothing behind to tidy up.
    const long long version = checkedBackup(source);
    const std::vector<std::string> keyFiles {"jwt-secret", "publishable-key"};
    if (!keysFrom.empty()) {
        for (const std::string &key : keyFiles) {
            if (!fs::is_regular_file(fs::path(keysFrom) / key))
                throw std::runtime_error("no " + key + " in " + keysFrom);
        }
    }
    prepareDataDir(dir);
    const fs::path target = sqliteDatabaseFile(config);
    // Emptying the whole folder is right only because it was missing or empty when the restore
    // began. The folder itself stays, and a later attempt finds it empty again.
    const auto undo = [&] {
        std::error_code ignored;
        for (const auto &entry : fs::directory_iterator(dir, ignored))
            fs::remove(entry.path(), ignored);
    };
    if (const auto problem = copySqliteDatabase(source, target)) {
        undo();
        err << "velandra-server: restore failed: " << *problem << "\n";
        return 1;
    }
    // With no key folder given the list is empty and the loop does nothing. Each copy is narrowed
    // to owner read and write, since the source's mode may be wider and check fails a key file
    // that others can use. A failure in either step undoes the whole restore, database included,
    // so no folder is left with only one of the two keys.
    for (const std::string &key : keysFrom.empty() ? std::vector<std::string> {} : keyFiles) {
        fs::copy_file(fs::path(keysFrom) / key, dir / key, ec);
        if (!ec)
            fs::permissions(dir / key, fs::perms::owner_read | fs::perms::owner_write, ec);
        if (ec) {
            undo();
            err << "velandra-server: cannot copy " << key << ": " << ec.message() << "\n";
            return 1;
        }
    }
    out << "restored " << source << " (schema version " << version << ") into " << dir.string() << "\n";
    if (keysFrom.empty())
        out << "no keys given (--keys-from): the server makes new ones at its first start, so every session "
               "ends and the apps need the new publishable key\n";
    return 0;
}

// Checks without changing anything: settings, the data folder, the database and its schema.
int check(const ServerConfig &config, std::ostream &out, std::ostream &err)
{
    bool ok = true;
    // Good lines go to out and failed ones to err. One failure keeps ok false for the rest of the
    // run, but the later checks still run, so a single call shows every problem.
    const auto report = [&](bool good, const std::string &what) {
        (good ? out : err) << (good ? "ok    " : "FAIL  ") << what << "\n";
        ok = ok && good;
    };
    report(true, "settings parse");
    const fs::path dir = config.dataDir;
    struct stat info
    {
    };
    const bool folder = ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    report(folder, "data folder " + dir.string() + " exists");
    // Tests all group and other permission bits: mode 0700 leaves 0 and passes, 0750 leaves 050
    // and fails. It is skipped when the folder is missing, as there is no mode to judge.
    if (folder)
        report((info.st_mode & 077) == 0, "data folder is readable by its owner only");
    for (const char *key : {"jwt-secret", "publishable-key"}) {
        struct stat file
        {
        };
        const bool present = ::stat((dir / key).c_str(), &file) == 0;
        report(present && (file.st_mode & 077) == 0, std::string(key) + " present and owner-only");
    }
    // Opens its own connection and runs one SELECT instead of going through openStorage. An
    // exception from either kind of database becomes a FAIL line rather than ending the command.
    try {
        long long version = 0;
        int latest = 0;
        if (config.databaseUrl.empty()) {
            sqlite3 *db = nullptr;
            if (!fs::exists(sqliteDatabaseFile(config))
                || sqlite3_open_v2(sqliteDatabaseFile(config).c_str(), &db, SQLITE_OPEN_READONLY, nullptr)
                    != SQLITE_OK) {
                sqlite3_close(db);
                throw std::runtime_error("cannot open " + sqliteDatabaseFile(config).string());
            }
            // A missing migrations table reads as version 0 here, so it shows up in the schema
            // line below instead of as an unreachable database.
            version
                = std::stoll(singleValue(db, "SELECT coalesce(max(version), 0) FROM schema_migrations").value_or("0"));
            sqlite3_close(db);
            latest = latestSqliteSchemaVersion();
        } else {
            PgConnection db(config.databaseUrl);
            version = db.execute("SELECT coalesce(max(version), 0) FROM schema_migrations").integer(0, 0);
            latest = latestPostgresSchemaVersion();
        }
        report(true, "database reachable");
        // Only an exact match passes. Version 3 where 5 is the latest is a FAIL with the note
        // about migration, although a server start would cure it; a version above the latest fails
        // without the note.
        report(version == latest,
            "schema version " + std::to_string(version) + " of " + std::to_string(latest)
                + (version < latest ? " (the server migrates it at its next start)" : ""));
    } catch (const std::exception &e) {
        report(false, std::string("database reachable: ") + e.what());
    }
    return ok ? 0 : 1;
}

} // namespace

// Looks at the first word only. Wrong or missing words after it are left to runAdminCommand, which
// answers them with the usage text.
bool isAdminCommand(const std::vector<std::string> &args)
{
    return !args.empty() && (args[0] == "users" || args[0] == "backup" || args[0] == "restore" || args[0] == "check");
}

int runAdminCommand(
    const std::vector<std::string> &args, const EnvironmentLookup &env, std::ostream &out, std::ostream &err)
{
    // The command's own words first, then the server's settings.
    std::vector<std::string> words {args[0]};
    // `next` is the index of the first argument not yet taken; whatever remains from it on is
    // treated as server settings. For "users delete ADDRESS --data-dir DIR", words becomes users,
    // delete, ADDRESS and next ends at 3, so the settings are --data-dir and DIR.
    std::size_t next = 1;
    if (args[0] == "users" && next < args.size())
        words.push_back(args[next++]);
    const bool takesAddress = words.size() == 2
        && (words[1] == "delete" || words[1] == "disable" || words[1] == "enable" || words[1] == "invite");
    if (takesAddress || args[0] == "backup") {
        // The --to before the file is optional. A following word that starts with "--" is taken as
        // a setting and not as the file or address, so a forgotten operand gives the usage text
        // instead of a backup named after an option.
        if (args[0] == "backup" && next < args.size() && args[next] == "--to")
            ++next;
        if (next >= args.size() || args[next].rfind("--", 0) == 0) {
            err << kUsage << "\n";
            return 2;
        }
        words.push_back(args[next++]);
    }
    std::string keysFrom;
    if (args[0] == "restore") {
        // Both the flag and its value must be there. --keys-from is recognised only directly after
        // the backup file; anywhere later it would be passed on as a server setting.
        if (next + 1 >= args.size() || args[next] != "--from") {
            err << kUsage << "\n";
            return 2;
        }
        words.push_back(args[next + 1]);
        next += 2;
        if (next < args.size() && args[next] == "--keys-from") {
            if (next + 1 >= args.size()) {
                err << kUsage << "\n";
                return 2;
            }
            keysFrom = args[next + 1];
            next += 2;
        }
    }
    const std::vector<std::string> settings(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
    ServerConfigResult parsed = parseServerConfig(settings, env);
    // No configuration with exit code 0 means the settings parser ended without an error; the
    // usage of these commands is then printed to out in place of the parser's own message. Any
    // other code prints that message to err.
    if (!parsed.config) {
        (parsed.exitCode == 0 ? out : err) << (parsed.exitCode == 0 ? kUsage : parsed.message) << "\n";
        return parsed.exitCode;
    }
    const ServerConfig &config = *parsed.config;
    try {
        // Only the users commands can yield three words, so testing the size and second word is
        // enough. backup and restore have had their operand added above, which makes words[1]
        // valid. Anything that matches no branch, such as "users" alone, falls through to the
        // usage text and code 2.
        if (words == std::vector<std::string> {"users", "list"})
            return listUsers(config, out);
        if (words.size() == 3 && words[1] == "delete")
            return deleteUser(config, words[2], out, err);
        if (words.size() == 3 && words[1] == "invite")
            return inviteUser(config, words[2], out, err);
        if (words.size() == 3 && (words[1] == "disable" || words[1] == "enable"))
            return setDisabled(config, words[2], words[1] == "disable", out, err);
        if (words[0] == "backup")
            return backup(config, words[1], out, err);
        if (words[0] == "restore")
            return restore(config, words[1], keysFrom, out, err);
        if (words == std::vector<std::string> {"check"})
            return check(config, out, err);
    } catch (const std::exception &e) {
        err << "velandra-server: " << e.what() << "\n";
        return 1;
    }
    err << kUsage << "\n";
    return 2;
}
