/*
 * Reads a number from the front of a text and ignores whatever follows it.
 */
#include "fiximp/spec/spec_number.h"

#include <algorithm>

namespace fiximp {
namespace {

constexpr long kSaturation = 1'000'000'000;  // far above any spec value; keeps value * 10 in range

bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

long specNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  // The cap applies after each digit, so the largest sum formed is 10,000,000,009, however many
  // digits follow.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(kSaturation, value * 10 + (text[i] - '0'));
  return negative ? -value : value;
}

}  // namespace fiximp
