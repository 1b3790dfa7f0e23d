/*
 * Reads every header named prefer, splits it at commas and turns on a flag for each item it knows.
 * No flag is turned off again, so repeated headers add up.
 */
#include "rest/prefer.h"

#include <sstream>

Preferences readPreferences(const HttpRequest &request)
{
    Preferences preferences;
    for (const auto &[name, value] : request.headers) {
        if (name != "prefer")
            continue;
        std::stringstream items(value);
        std::string item;
        while (std::getline(items, item, ',')) {
            // An item of spaces alone, as in the middle of "a, ,b", has no first position and is
            // skipped.
            const auto first = item.find_first_not_of(' ');
            const auto last = item.find_last_not_of(' ');
            if (first == std::string::npos)
                continue;
            item = item.substr(first, last - first + 1);
            if (item == "return=representation")
                preferences.returnRepresentation = true;
            else if (item == "return=minimal")
                preferences.returnMinimalAsked = true;
            else if (item == "missing=default")
                preferences.missingDefault = true;
        }
    }
    return preferences;
}
