// Type texts and type words, both directions.
#include "fiximp/table/field_types.h"

#include <cstdio>

namespace fiximp {
namespace {

// Decimal digits giving 1 to 255; leading zeros are allowed ("A020").
std::optional<int> alphaSize(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  int size = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    size = size * 10 + (c - '0');
    // Checked at each digit, so size stays small enough never to overflow: "99999999999" is given
    // up at its third digit, with 999.
    if (size > maxAlphaSize) return std::nullopt;
  }
  // Catches "0" and "000", which pass the loop with a size of 0.
  if (size < 1) return std::nullopt;
  return size;
}

}  // namespace

std::optional<uint16_t> typeWordOfTypeText(std::string_view typeText) {
  if (typeText.empty()) return std::nullopt;
  switch (typeText[0]) {
    case 'A':
    case 'a': {
      auto size = alphaSize(typeText.substr(1));
      if (!size) return std::nullopt;
      // The shift binds tighter than the |, so "A20" gives 20 << 8 = 0x1400, then 0x1401 with the
      // type code; 255 gives 0xFF01, which still fits 16 bits.
      return static_cast<uint16_t>(alphaTypeCode | *size << 8);
    }
    case 'D':
    case 'd': return dateTypeWord;
    case 'S':
    case 's': return shortTypeWord;
    case 'N':
    case 'n': return numberTypeWord;
    case '$': return moneyTypeWord;
    default: return std::nullopt;
  }
}

FieldKind kindOfTypeWord(uint16_t typeWord) {
  switch (typeWord) {
    case dateTypeWord: return FieldKind::Date;
    case shortTypeWord: return FieldKind::Short;
    case moneyTypeWord: return FieldKind::Money;
    case numberTypeWord: return FieldKind::Number;
    default: break;
  }
  // An alpha word varies in its high byte, so it cannot be a case above; 0x0001 has the alpha code
  // but size 0 and falls to Other.
  if (typeCodeOf(typeWord) == alphaTypeCode && fieldSizeOf(typeWord) >= 1) return FieldKind::Alpha;
  return FieldKind::Other;
}

std::string typeTextOfTypeWord(uint16_t typeWord) {
  switch (kindOfTypeWord(typeWord)) {
    case FieldKind::Alpha: {
      // The longest text, "A255", takes 5 of the 8 bytes with its terminator.
      char text[8];
      std::snprintf(text, sizeof text, "A%d", fieldSizeOf(typeWord));
      return text;
    }
    case FieldKind::Date: return "D";
    case FieldKind::Short: return "S";
    case FieldKind::Money: return "$";
    case FieldKind::Number: return "N";
    case FieldKind::Other: break;
  }
  return "";
}

}  // namespace fiximp
