// velandra-browser-host: started by the browser for the Velandra extension. It holds no
// secret and decides nothing; it carries checked frames between the extension (stdin and
// stdout) and the running app's local endpoint, whose messages the extension and the app
// encrypt end to end. It ends when either side closes or sends a broken frame.
#include "browser_host/byte_stream.h"
#include "browser_host/frame_pump.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

std::mutex logLock;

// Browsers keep a host's standard error in their own log: the one place a user or a
// developer can read why the connection ended.
void logLine(const std::string &line)
{
    const std::lock_guard lock(logLock);
    std::fprintf(stderr, "velandra-browser-host: %s\n", line.c_str());
    std::fflush(stderr);
}

[[noreturn]] void finish(const PumpOutcome &outcome)
{
    logLine(outcome.reason);
    // The other direction is still blocked in a read; leaving the process ends it.
    std::_Exit(outcome.cleanEnd ? EXIT_SUCCESS : EXIT_FAILURE);
}

} // namespace

int main(int argc, char **argv)
{
    // Chromium passes the calling extension's origin, Firefox the manifest's path and the
    // add-on's id: only for the log, the app trusts what the paired key proves.
    if (argc > 1)
        logLine(std::string("started for ") + argv[argc > 2 ? 2 : 1]);

    const std::unique_ptr<ByteStream> browser = openStandardStreams();
    std::string reason;
    const std::unique_ptr<ByteStream> app = connectToApp(reason);
    if (!app) {
        // The extension reads a closed channel as "open Velandra first".
        logLine(reason);
        return EXIT_FAILURE;
    }

    std::thread toBrowser([&] { finish(pumpFrames(*app, *browser, "app")); });
    toBrowser.detach();
    finish(pumpFrames(*browser, *app, "browser"));
}
