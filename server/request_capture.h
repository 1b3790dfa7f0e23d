#pragma once

#include "http/router.h"

#include <filesystem>
#include <fstream>
#include <mutex>

// Writes down every request the server receives, for tests that check what clients send
// (that no secret of theirs leaves the device). One JSON object per line: method, target,
// headers (name, value pairs, names in lower case) and body. The file holds credentials
// and tokens in the clear, so it exists only when asked for (--capture-requests).
class RequestCapture
{
public:
    // Appends to `file`, creating it; throws when it cannot be opened.
    explicit RequestCapture(const std::filesystem::path &file);

    // Safe from any worker thread; each line is complete on disk when this returns.
    void record(const HttpRequest &request);

private:
    std::mutex m_mutex;
    std::ofstream m_out;
};

// A router that records each request in `capture`, then hands it to `inner`.
Router capturingRouter(const Router &inner, RequestCapture &capture);
