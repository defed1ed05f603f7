#pragma once

#include <stdexcept>
#include <string>

namespace Common {

// The one error type of the system: it carries the exact message that is
// logged and shown to the user.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A caller passed an argument that cannot be used; the message names it.
class IllegalArgument : public Error {
public:
    explicit IllegalArgument(const std::string& message) : Error(message) {}
};

}  // namespace Common
