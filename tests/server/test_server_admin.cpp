// The operator's commands, run as the real binary beside a serving velandra-server on the
// same database (SQLite and PostgreSQL).
#include "support/api_client.h"
#include "support/phoenix_client.h"
#include "support/server_process.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace {
using json = nlohmann::json;

struct CommandResult
{
    // The exit code, or -1 when the command could not be started or was ended by a signal.
    int status = -1;
    std::string output; // standard output and error together
};

// Runs `velandra-server ARGUMENTS`.
CommandResult serverCommand(const std::string &arguments)
{
    // The line goes through a shell, so callers have to quote paths themselves.
    const std::string command = std::string(VELANDRA_SERVER_BINARY) + " " + arguments;
    CommandResult result;
    FILE *pipe = ::popen((command + " 2>&1").c_str(), "r");
    std::array<char, 4096> buffer {};
    // Reads to the end of the output before pclose, so the command cannot get stuck on a full
    // pipe.
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe))
        result.output += buffer.data();
    // pclose gives a wait status, not an exit code: exit code 2 arrives as 0x200 and WEXITSTATUS
    // turns it back into 2. The -1 of a failed popen does not count as a normal exit, so it stays
    // -1.
    const int status = pipe ? ::pclose(pipe) : -1;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Runs `velandra-server WORDS` with the server's own data folder and database.
CommandResult admin(const ServerProcess &server, const std::string &words)
{
    // The single quotes keep the shell from splitting the path or acting on characters such as &
    // in a database URL. Without a URL the data folder alone tells the command where the data is.
    std::string command = words + " --data-dir '" + server.dataDir() + "'";
    if (!server.databaseUrl().empty())
        command += " --database '" + server.databaseUrl() + "'";
    return serverCommand(command);
}

// Returns just the HTTP status, which callers compare with 201. The other cells are fixed, so the
// provider is what tells rows apart.
int insertEntry(const ServerProcess &server, const TestUser &user, const std::string &provider)
{
    return ApiClient(server)
        .call("POST", "/rest/v1/passwords",
            json {{"username", "u"}, {"provider", provider}, {"password", "p"}, {"notes", "n"}, {"category", "c"}},
            user.accessToken)
        .status;
}

// GoogleTest builds a new fixture object for each test, so every test starts its own server and no
// accounts carry over from one to the next.
class AdminCommands : public ::testing::Test
{
protected:
    ServerProcess server;
};

} // namespace

TEST_F(AdminCommands, UsersListShowsAccountsAndTheirEntryCountButNoEntry)
{
    const TestUser anna = signUpConfirmed(server, "anna.list@example.org");
    const TestUser bruno = signUpConfirmed(server, "bruno.list@example.org");
    // The three names share a prefix, so the single search for "secret-provider" below would find
    // any of them in the list.
    for (const char *provider : {"secret-provider-one", "secret-provider-two", "secret-provider-three"})
        ASSERT_EQ(insertEntry(server, anna, provider), 201);
    const CommandResult list = admin(server, "users list");
    ASSERT_EQ(list.status, 0) << list.output;
    // Cuts the output from the email to the end of its line, so the checks look at that account
    // alone.
    const auto line = [&](const std::string &email) {
        const auto at = list.output.find(email);
        return at == std::string::npos ? std::string() : list.output.substr(at, list.output.find('\n', at) - at);
    };
    EXPECT_NE(line(anna.email).find("yes"), std::string::npos) << list.output;
    // The entry count ends the line, so its last character is compared: 3 for anna, 0 for bruno.
    EXPECT_EQ(line(anna.email).back(), '3') << list.output;
    EXPECT_EQ(line(bruno.email).back(), '0') << list.output;
    EXPECT_EQ(list.output.find("secret-provider"), std::string::npos) << "entry content in the list";
    EXPECT_EQ(list.output.find("00000000-0000"), std::string::npos) << "the reserved account is listed";
    // The total must match the two sign-ups, which shows that the reserved account is not counted
    // either.
    EXPECT_NE(list.output.find("2 accounts"), std::string::npos) << list.output;
}

TEST_F(AdminCommands, UsersDeleteEndsTheAccountWhileTheServerRuns)
{
    const TestUser carla = signUpConfirmed(server, "carla.delete@example.org");
    // Gives the account an entry, so the deletion also has to cope with stored data.
    ASSERT_EQ(insertEntry(server, carla, "to go"), 201);
    const CommandResult removed = admin(server, "users delete carla.delete@example.org");
    ASSERT_EQ(removed.status, 0) << removed.output;
    const ApiClient api(server);
    // The token was issued before the deletion. It must stop working at once, without a restart of
    // the server, and either refusal status will do.
    const int user = api.call("GET", "/auth/v1/user", std::string(), carla.accessToken).status;
    EXPECT_TRUE(user == 401 || user == 403) << "the session outlived the account: " << user;
    // The password was right until now, so the refusal shows that the account itself is gone.
    EXPECT_EQ(api.call("POST", "/auth/v1/token?grant_type=password",
                     json {{"email", carla.email}, {"password", carla.password}})
                  .status,
        400);
    // Deleting the same account again must be reported as a failure, not pass silently as already
    // done.
    const CommandResult again = admin(server, "users delete carla.delete@example.org");
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.output.find("no account"), std::string::npos) << again.output;
}

TEST_F(AdminCommands, ADisabledAccountCannotSignInUntilEnabled)
{
    const TestUser elena = signUpConfirmed(server, "elena.disable@example.org");
    ASSERT_EQ(insertEntry(server, elena, "kept"), 201);
    const ApiClient api(server);
    const json credentials {{"email", elena.email}, {"password", elena.password}};
    const CommandResult disabled = admin(server, "users disable elena.disable@example.org");
    ASSERT_EQ(disabled.status, 0) << disabled.output;

    // This token dates from before the disabling; any status other than 200 passes.
    EXPECT_NE(api.call("GET", "/rest/v1/passwords?select=id", std::string(), elena.accessToken).status, 200)
        << "a session outlived the disabling";
    // The credentials are correct, so the error code has to name the ban and not a wrong password.
    const HttpResult signIn = api.call("POST", "/auth/v1/token?grant_type=password", credentials);
    EXPECT_EQ(signIn.status, 400);
    EXPECT_EQ(jsonOf(signIn).value("error_code", ""), "user_banned") << signIn.body;
    // A refresh token is a second way to a new session, so it has to be refused as well.
    const HttpResult refresh
        = api.call("POST", "/auth/v1/token?grant_type=refresh_token", json {{"refresh_token", elena.refreshToken}});
    EXPECT_EQ(refresh.status, 400) << refresh.body;

    ASSERT_EQ(admin(server, "users enable elena.disable@example.org").status, 0);
    const HttpResult again = api.call("POST", "/auth/v1/token?grant_type=password", credentials);
    ASSERT_EQ(again.status, 200) << again.body;
    // Reads with the token of the new session. Comparing the whole answer shows that the entry
    // survived the disabling and that nothing was added.
    const json rows = jsonOf(
        api.call("GET", "/rest/v1/passwords?select=provider", std::string(), jsonOf(again).value("access_token", "")));
    EXPECT_EQ(rows, json::parse(R"([{"provider":"kept"}])"));
}

// Run in another process: on PostgreSQL the database tells the server at once; on SQLite the
// server's session check, which runs every two seconds, finds it.
TEST_F(AdminCommands, DisablingEndsTheAccountsOpenRealtimeChannel)
{
    const TestUser franca = signUpConfirmed(server, "franca.disable@example.org");
    PhoenixClient client(server, "2.0.0");
    // The binding is filtered to this user's own rows. The status checked below is that of the
    // last frame collected, the reply to the join.
    const auto joined = client.untilReply(client.join(
        "realtime:vault", json::array({changesBinding("passwords", "uid=eq." + franca.id)}), franca.accessToken));
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->back().payload["status"], "ok");
    ASSERT_EQ(admin(server, "users disable franca.disable@example.org").status, 0);
    bool closed = false;
    // Other frames may arrive before the close, so reading goes on until phx_close comes for this
    // very topic. The ten seconds apply to each frame and leave ample room for the two-second
    // session check; if nothing comes, the loop ends with closed still false.
    while (!closed) {
        const auto frame = client.next(std::chrono::seconds(10));
        if (!frame)
            break;
        closed = frame->event == "phx_close" && frame->topic == "realtime:vault";
    }
    EXPECT_TRUE(closed) << "the channel went on streaming for a disabled account";
}

TEST_F(AdminCommands, BackupUnderAnInsertBurstHoldsEveryAcknowledgedRow)
{
    // With a database URL the server runs on PostgreSQL, where the command has to refuse and point
    // to pg_dump. The rest of the test opens the copy as an SQLite file.
    if (!server.databaseUrl().empty()) {
        const CommandResult refused = admin(server, "backup --to /tmp/never-written.sqlite3");
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.output.find("pg_dump"), std::string::npos) << refused.output;
        return;
    }
    const TestUser dario = signUpConfirmed(server, "dario.backup@example.org");
    // Written by the burst thread while this one reads it, hence atomic. Only inserts answered
    // with 201 count, since the backup owes nothing to the others.
    std::atomic<int> acknowledged {0};
    std::atomic<bool> stop {false};
    std::thread burst([&] {
        // The limit of 2000 ends the burst even if stop were set late.
        for (int i = 0; !stop && i < 2000; ++i)
            if (insertEntry(server, dario, "row " + std::to_string(i)) == 201)
                ++acknowledged;
    });
    // Lets the burst get going first, so that the backup runs among inserts and not before them.
    while (acknowledged < 50)
        std::this_thread::yield();
    // Taken before the command starts, so these rows must all be in the copy. Later ones may or
    // may not be, hence the "at least" below: with 57 here, a copy of 60 rows passes and one of 56
    // fails.
    const int beforeBackup = acknowledged;
    const TempDir copyDir;
    const std::string copy = copyDir.path() + "/backup.sqlite3";
    const CommandResult backup = admin(server, "backup --to '" + copy + "'");
    // The thread has to be joined before the next ASSERT, which returns from the test when it
    // fails: destroying a thread that is still joinable ends the program.
    stop = true;
    burst.join();
    ASSERT_EQ(backup.status, 0) << backup.output;

    struct stat info
    {
    };
    ASSERT_EQ(::stat(copy.c_str(), &info), 0);
    // 077 picks the permission bits of group and others: 0600 leaves 0, while 0644 would leave
    // 044.
    EXPECT_EQ(info.st_mode & 077, 0u) << "the copy is readable by others";
    // Opened read-only, so the checks cannot alter the copy or create a file that is missing.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *query = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM passwords", -1, &query, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_GE(sqlite3_column_int(query, 0), beforeBackup);
    sqlite3_finalize(query);
    // SQLite answers this with the single row "ok" when it finds no damage. A copy torn by the
    // concurrent inserts could hold enough rows and still fail here.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &query, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(query, 0)), "ok");
    sqlite3_finalize(query);
    sqlite3_close(db);

    // The first backup left its file at this path, so the same command must now fail.
    EXPECT_EQ(admin(server, "backup --to '" + copy + "'").status, 1) << "an existing file was replaced";
}

TEST_F(AdminCommands, RestoreMakesAServerTheAppsAlreadyKnowInAnEmptyFolderOnly)
{
    if (!server.databaseUrl().empty()) {
        const CommandResult refused = admin(server, "restore --from /tmp/never-read.sqlite3");
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.output.find("pg_restore"), std::string::npos) << refused.output;
        return;
    }
    const TestUser elena = signUpConfirmed(server, "elena.restore@example.org");
    for (const char *provider : {"Poste", "Enel", "Trenitalia"})
        ASSERT_EQ(insertEntry(server, elena, provider), 201);
    // Declared before the second server and so destroyed after it: the folder goes only once the
    // process using it has stopped.
    const TempDir work;
    const std::string copy = work.path() + "/backup.sqlite3";
    ASSERT_EQ(admin(server, "backup --to '" + copy + "'").status, 0);
    // A file without SQLite's header, to show that restore checks its source.
    const std::string garbage = work.path() + "/garbage.sqlite3";
    {
        std::FILE *file = std::fopen(garbage.c_str(), "w");
        std::fputs("not a database at all", file);
        std::fclose(file);
    }
    const std::string restored = work.path() + "/restored";

    // admin() adds the serving server's own data folder as the target, which already holds files.
    const CommandResult intoServing = admin(server, "restore --from '" + copy + "'");
    EXPECT_EQ(intoServing.status, 1) << "restored over a serving data folder";
    EXPECT_NE(intoServing.output.find("not empty"), std::string::npos) << intoServing.output;
    // serverCommand is used directly because the target is a different folder. The real restore
    // below uses the same path, so this failed attempt must not leave it unusable.
    const CommandResult fromGarbage = serverCommand("restore --from '" + garbage + "' --data-dir '" + restored + "'");
    EXPECT_EQ(fromGarbage.status, 1) << fromGarbage.output;
    EXPECT_FALSE(std::filesystem::exists(restored + "/velandra.sqlite3")) << "garbage left a database behind";

    // The keys come from the first server's folder, given by --keys-from, and are expected beside
    // the database afterwards.
    const CommandResult done = serverCommand(
        "restore --from '" + copy + "' --keys-from '" + server.dataDir() + "' --data-dir '" + restored + "'");
    ASSERT_EQ(done.status, 0) << done.output;
    for (const char *file : {"/velandra.sqlite3", "/jwt-secret", "/publishable-key"}) {
        struct stat info
        {
        };
        ASSERT_EQ(::stat((restored + file).c_str(), &info), 0) << file;
        EXPECT_EQ(info.st_mode & 077, 0u) << file << " is readable by others";
    }
    // Ends the process but keeps the object, whose data folder remains, so its publishable key can
    // still be read for the comparison below.
    server.terminate();

    // The same keys: the apps' publishable key and their signed-in sessions go on working.
    ServerProcess again({"--data-dir", restored});
    EXPECT_EQ(again.publishableKey(), server.publishableKey());
    // This token was issued by the first server. That the second one accepts it shows that the
    // signing secret came along with the data.
    const HttpResult rows
        = ApiClient(again).call("GET", "/rest/v1/passwords?select=provider", std::string(), elena.accessToken);
    ASSERT_EQ(rows.status, 200) << rows.body;
    EXPECT_EQ(json::parse(rows.body).size(), 3u);
}

TEST_F(AdminCommands, CheckPassesOnAServingFolderAndNamesWhatIsWrong)
{
    // Runs while the server is up, so the check has to pass on a folder in use.
    const CommandResult fine = admin(server, "check");
    EXPECT_EQ(fine.status, 0) << fine.output;
    EXPECT_NE(fine.output.find("schema version"), std::string::npos) << fine.output;
    // 0755 opens the folder to group and others, which is the one thing changed between the two
    // checks.
    ASSERT_EQ(::chmod(server.dataDir().c_str(), 0755), 0);
    // The result is kept and the mode put back before anything is asserted, so a failure does not
    // leave the folder open.
    const CommandResult open = admin(server, "check");
    ::chmod(server.dataDir().c_str(), 0700);
    EXPECT_EQ(open.status, 1);
    EXPECT_NE(open.output.find("FAIL  data folder is readable by its owner only"), std::string::npos) << open.output;
    // A word the command does not know gives 2, distinct from the 1 of a command that ran and
    // failed.
    EXPECT_EQ(admin(server, "users frobnicate").status, 2);
}
