#pragma once

#include <stdexcept>

// A backend row whose columns do not have the types a record needs. Raised by the
// records' fromJson; converting a list fails as a whole with it. The message names the
// column only, never its value.
class RecordTypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
