// Every insert the server acknowledged survives the server being killed mid-burst.
#include "support/api_client.h"
#include "support/server_process.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

namespace {
using json = nlohmann::json;

TEST(Durability, AcknowledgedInsertsSurviveSigkill)
{
    // Declared outside the inner block so the directory outlives the killed process and the second
    // one can open the same data.
    TempDir dataDir;
    std::set<int> acknowledged;
    std::mutex mutex;
    TestUser user;
    {
        ServerProcess server({"--data-dir", dataDir.path()});
        const ApiClient api(server);
        user = signUpConfirmed(server, "durable@example.org");
        std::atomic<bool> stop = false;
        std::vector<std::thread> writers;
        for (int w = 0; w < 2; ++w) {
            writers.emplace_back([&, w] {
                // The two writers use separate numbers, 0, 2, 4 and 1, 3, 5, so each stored
                // description points to a single insert.
                for (int i = w; !stop; i += 2) {
                    try {
                        const HttpResult result = api.call(
                            "POST", "/rest/v1/log", json {{"descrizione", std::to_string(i)}}, user.accessToken);
                        if (result.status != 201)
                            return;
                    } catch (const std::exception &) {
                        return; // the server is gone
                    }
                    // Reached after a 201, so the set never holds an insert that went unanswered.
                    // The lock is needed because both writers and the waiting loop use the set.
                    std::lock_guard lock(mutex);
                    acknowledged.insert(i);
                }
            });
        }
        while (true) {
            std::this_thread::yield();
            std::lock_guard lock(mutex);
            if (acknowledged.size() >= 150)
                break;
        }
        // The kill comes before the stop flag so that the writers are still sending when the
        // process dies. Setting the flag first could let them finish quietly.
        server.kill();
        stop = true;
        for (auto &writer : writers)
            writer.join();
    }

    ServerProcess restarted({"--data-dir", dataDir.path()});
    const ApiClient api(restarted);
    // Uses the token issued before the kill, so the restarted server must still accept that
    // session.
    const HttpResult rows = api.call("GET", "/rest/v1/log?select=descrizione", std::string(), user.accessToken);
    ASSERT_EQ(rows.status, 200) << rows.body;
    std::set<int> stored;
    for (const json &row : jsonOf(rows))
        stored.insert(std::stoi(row["descrizione"].get<std::string>()));
    // Checked in one direction: an insert may have been stored while its answer was lost in the
    // kill, so extra rows are no failure.
    for (const int i : acknowledged)
        EXPECT_TRUE(stored.count(i)) << "acknowledged insert " << i << " was lost";
}
} // namespace
