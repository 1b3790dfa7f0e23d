#pragma once

#include "http/http_types.h"

#include <string>

// The parts of the Prefer header this server honours. Several preferences may share one
// header, comma-separated; unknown ones are ignored as PostgREST does by default.
struct Preferences
{
    bool returnRepresentation = false;
    bool returnMinimalAsked = false;
    bool missingDefault = false;
};

Preferences readPreferences(const HttpRequest &request);
