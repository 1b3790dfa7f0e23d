#pragma once

#include <QCoreApplication>

// A base of a fixture (the server account), so it is destroyed after the fixture's members: tearing those down
// ends the waits of coroutines on objects that went with them (a request in flight when its
// client goes), and the ends are queued resumes. Running them here frees those coroutines
// before the next test, or the end of the run, which would never turn the loop again.
struct UnwindsAbandonedWaits
{
    ~UnwindsAbandonedWaits() { QCoreApplication::sendPostedEvents(); }
};
