// The shown texts of a record's fields.
#include "tools/tabread/record_texts.h"

#include <charconv>
#include <cmath>

#include "fiximp/table/field_encoding.h"
#include "fiximp/table/table_reading.h"

namespace tabread {
namespace {

// Turns a table's current record into display strings, one per field in header order.
// shownRecordTexts hands each field's bytes to shownField, which formats non-blank money through
// moneyText and passes decoded text fields through the chosen encoding.
constexpr size_t kMoneyDecimals = 2;

std::string shownField(uint16_t typeWord, std::span<const uint8_t> bytes, TextEncoding encoding) {
  const fiximp::FieldKind kind = fiximp::kindOfTypeWord(typeWord);
  if (kind == fiximp::FieldKind::Money && !fiximp::fieldIsBlank(bytes))
    return moneyText(fiximp::numberOfField(bytes));
  const std::string text = fiximp::decodeFieldText(typeWord, bytes);
  return kind == fiximp::FieldKind::Alpha ? shownText(text, encoding) : text;
}

}  // namespace

std::string moneyText(double value) {
  // The longest fixed text of a double, the smallest subnormal, is 327 characters.
  char text[400];
  const std::to_chars_result result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  std::string money(text, result.ptr);
  // Infinity and NaN come out as words, so they leave before a point and zeros are added.
  if (!std::isfinite(value)) return money;
  const size_t point = money.find('.');
  const size_t decimals = point == std::string::npos ? 0 : money.size() - point - 1;
  if (point == std::string::npos) money += '.';
  // The test keeps the unsigned subtraction from wrapping when there are three or more decimals:
  // 1598.1 gains one zero, 5 has become "5." and gains two, 12.345 stays.
  if (decimals < kMoneyDecimals) money.append(kMoneyDecimals - decimals, '0');
  return money;
}

std::vector<std::string> shownRecordTexts(const fiximp::TableHandle* table,
                                          const fiximp::TableHeader& header,
                                          TextEncoding encoding) {
  std::vector<std::string> texts;
  texts.reserve(header.typeWords.size());
  // The library numbers fields from 1, the header's vector from 0, hence f + 1.
  for (size_t f = 0; f < header.typeWords.size(); ++f)
    texts.push_back(shownField(header.typeWords[f],
                               fiximp::fieldBytes(table, static_cast<int>(f + 1)), encoding));
  return texts;
}

}  // namespace tabread
