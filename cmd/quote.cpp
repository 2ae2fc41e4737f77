// Placeholder until quoting lands.
#include "cmd/quote.h"

std::string QuoteValue(std::string_view value) {
  std::string quoted = "\"";
  quoted.append(value).push_back('"');
  return quoted;
}
