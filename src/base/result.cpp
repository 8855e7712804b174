/*
 * Prints an Error's text in quotes for GoogleTest failure messages.
 */
#include "base/result.h"

#include <ostream>

void PrintTo(const Error& error, std::ostream* os) { *os << '"' << static_cast<const std::string&>(error) << '"'; }
