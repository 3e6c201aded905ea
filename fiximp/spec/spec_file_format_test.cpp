/*
 * Checks the spec file encoder and decoder against files built in memory. Small helpers assemble
 * records from a tag and a payload, either with exact bytes or with the NUL added, and join them
 * into whole files. One example exists both as an ImportSpec and as a byte table, and the first
 * tests compare the two in each direction. After that come round trips, a table of well-formed and
 * malformed files with the expected result, and tests that look at what the decoder leaves in the
 * spec.
 */
#include "fiximp/spec/spec_file_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

namespace fiximp {
namespace {

using Bytes = std::vector<uint8_t>;

// One record with exactly the given payload bytes.
Bytes raw(std::string_view tag, std::string_view payload) {
  // The header is built by hand and not with encodeRecordHeader, so the expected bytes do not
  // depend on the encoder under test. The length is whatever the payload has, with no NUL added,
  // which allows records the writer would not produce.
  Bytes out(kRecordHeaderSize + payload.size());
  out[0] = static_cast<uint8_t>(tag[0]);
  out[1] = static_cast<uint8_t>(tag[1]);
  out[2] = static_cast<uint8_t>(payload.size() & 0xFF);
  out[3] = static_cast<uint8_t>(payload.size() >> 8);
  std::copy(payload.begin(), payload.end(), out.begin() + kRecordHeaderSize);
  return out;
}

// One record as the writer makes it: the text and its NUL.
Bytes rec(std::string_view tag, std::string_view text) { return raw(tag, std::string(text) + '\0'); }

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// FN has to come first, because the decoder attaches the other three records to the field spec
// that FN opens.
Bytes field(std::string_view name, std::string_view type, std::string_view start, std::string_view length) {
  return join({rec("FN", name), rec("FT", type), rec("FS", start), rec("FL", length)});
}

FieldSpec makeField(std::string_view name, std::string_view type, std::string_view start, std::string_view length) {
  FieldSpec f;
  f.fieldName.assign(name);
  f.fieldType.assign(type);
  f.startPosition.assign(start);
  f.fieldLength.assign(length);
  return f;
}

// The same content as kExampleFile; a change to one needs the matching change to the other.
ImportSpec exampleSpec() {
  ImportSpec spec;
  spec.tableName.assign("SALES");
  spec.action.assign("create");
  spec.sourceFileName.assign("SALES.TXT");
  spec.recordLength.assign("40");
  spec.fieldSpecs.push_back(makeField("Customer", "A20", "1", "20"));
  return spec;
}

// The example file, byte for byte.
const Bytes kExampleFile = {
    0x43, 0x42, 0x04, 0x00, 'B', 'O', 'F', 0,                                 // 0
    0x43, 0x4E, 0x02, 0x00, '1', 0,                                           // 8
    0x54, 0x54, 0x06, 0x00, 'S', 'A', 'L', 'E', 'S', 0,                       // 14
    0x54, 0x41, 0x07, 0x00, 'c', 'r', 'e', 'a', 't', 'e', 0,                  // 24
    0x54, 0x53, 0x0A, 0x00, 'S', 'A', 'L', 'E', 'S', '.', 'T', 'X', 'T', 0,   // 35
    0x54, 0x4C, 0x03, 0x00, '4', '0', 0,                                      // 49
    0x46, 0x4E, 0x09, 0x00, 'C', 'u', 's', 't', 'o', 'm', 'e', 'r', 0,        // 56
    0x46, 0x54, 0x04, 0x00, 'A', '2', '0', 0,                                 // 69
    0x46, 0x53, 0x02, 0x00, '1', 0,                                           // 77
    0x46, 0x4C, 0x03, 0x00, '2', '0', 0,                                      // 83
    0x43, 0x45, 0x04, 0x00, 'E', 'O', 'F', 0,                                 // 90
};

// The four table-level records in written order, without CB and CN, so that a case can leave out
// or vary either of those.
Bytes tableRecords() {
  return join({rec("TT", "SALES"), rec("TA", "create"), rec("TS", "SALES.TXT"), rec("TL", "40")});
}

TEST(SpecFileFormat, ExampleEncodesByteForByte) {
  // The last record starts at offset 90 and takes 4 header bytes and 4 payload bytes, which gives
  // 98. A slip in the byte table stops the test here, before the comparison.
  ASSERT_EQ(kExampleFile.size(), 98u);
  EXPECT_EQ(encodeSpecFile(exampleSpec()), kExampleFile);
}

TEST(SpecFileFormat, ExampleDecodes) {
  ImportSpec spec;
  EXPECT_EQ(decodeSpecFile(kExampleFile, spec), SpecReadResult::Valid);
  EXPECT_EQ(spec, exampleSpec());
}

// Twelve field specs make the count two digits long, which shows that it is neither padded nor
// stored as a binary number.
TEST(SpecFileFormat, CountIsPlainDecimalText) {
  ImportSpec spec = exampleSpec();
  spec.fieldSpecs.assign(12, makeField("F", "N", "1", "1"));
  const Bytes file = encodeSpecFile(spec);
  // CB takes 8 bytes, 4 of header and "BOF" with its NUL, so CN starts at 8. Its 4 header bytes,
  // "12" and a NUL end at 15.
  const Bytes countRecord(file.begin() + 8, file.begin() + 15);
  EXPECT_EQ(countRecord, (Bytes{0x43, 0x4E, 0x03, 0x00, 0x31, 0x32, 0x00}));
}

TEST(SpecFileFormat, EmptyTextsAreOneByteNulPayloads) {
  ImportSpec spec;
  spec.fieldSpecs.emplace_back();
  const Bytes expected = join({rec("CB", "BOF"), rec("CN", "1"), rec("TT", ""), rec("TA", ""), rec("TS", ""),
                               rec("TL", ""), field("", "", "", ""), rec("CE", "EOF")});
  EXPECT_EQ(encodeSpecFile(spec), expected);
  // CB takes 8 bytes and CN 6, so TT starts at 14, and the low byte of its length is 2 further on.
  // The value 1 is the NUL alone.
  EXPECT_EQ(expected[14 + 2], 1);  // TT payload length
  ImportSpec back;
  EXPECT_EQ(decodeSpecFile(expected, back), SpecReadResult::Valid);
  EXPECT_EQ(back, spec);
}

TEST(SpecFileFormat, RoundTripKeepsEveryByteOfText) {
  ImportSpec spec;
  spec.tableName.assign("C:\\DATA\\KUNDEN.DB");
  spec.action.assign("OverWrite");
  // 32 characters and the NUL make a payload of 33 bytes, the most that the decoder's buffer
  // holds. Bytes above 0x7F must come back unchanged.
  spec.sourceFileName.assign(std::string(32, '\x82'));  // full capacity, code page 437 letters
  spec.recordLength.assign("5120");
  // 255 is the largest number of field specs the decoder takes. The differing names and lengths
  // would reveal entries that were lost or swapped.
  for (int i = 0; i < 255; ++i)
    spec.fieldSpecs.push_back(makeField("Field " + std::to_string(i), "a255", "1", std::to_string(i + 1)));
  ImportSpec back;
  EXPECT_EQ(decodeSpecFile(encodeSpecFile(spec), back), SpecReadResult::Valid);
  EXPECT_EQ(back, spec);
}

// One row of the table test; name is printed when the result is not the expected one.
struct DecodeCase {
  const char* name;
  Bytes file;
  SpecReadResult expected;
};

std::vector<DecodeCase> decodeCases() {
  // Announces one field spec, so a case built on head needs exactly one FN to be valid, unless a
  // later CN changes the count.
  const Bytes head = join({rec("CB", "BOF"), rec("CN", "1"), tableRecords()});
  const Bytes customer = field("Customer", "A20", "1", "20");
  const Bytes end = rec("CE", "EOF");
  const Bytes headNoCount = join({rec("CB", "BOF"), tableRecords()});
  using R = SpecReadResult;
  // Several rows differ by one byte around a limit. A table name of 32 characters has a 33-byte
  // payload and fits; 33 characters make 34 and do not. "BOF-----" is 8 bytes raw and passes, but
  // 9 with its NUL. "00000001" with its NUL is rejected for its 9 bytes, although the number would
  // match the one FN. Rows with both a bad record and a missing CE expect Invalid, because the
  // decoder stops at the bad record before it can run out of bytes.
  return {
      {"reordered table records",
       join({rec("CB", "BOF"), rec("TL", "40"), rec("CN", "1"), rec("TS", "SALES.TXT"), customer, rec("TA", "create"),
             rec("TT", "SALES"), end}),
       R::Valid},
      {"bytes after CE ignored", join({head, customer, end, raw("XX", "junk"), {0xFF}}), R::Valid},
      {"CE payload never read", join({head, customer, {'C', 'E', 0xFF, 0xFF}}), R::Valid},
      {"no CB record", join({rec("CN", "1"), tableRecords(), customer, end}), R::Valid},
      {"count 2 with three FN", join({rec("CN", "2"), customer, customer, customer, end}), R::Invalid},
      {"count 1 with no FN", join({head, end}), R::Invalid},
      {"no CN and no FN", join({headNoCount, end}), R::Valid},
      {"no CN with one FN", join({headNoCount, customer, end}), R::Invalid},
      {"later CN wins", join({head, rec("CN", "2"), customer, customer, end}), R::Valid},
      {"CN with blanks, sign and tail", join({rec("CN", " \t+1x"), customer, end}), R::Valid},
      {"CN negative", join({rec("CN", "-1"), end}), R::Invalid},
      {"CN huge saturates", join({rec("CN", "9999999"), end}), R::Invalid},
      {"hand-made empty field spec", join({rec("CN", "1"), field("", "", "", ""), end}), R::Valid},
      {"zero-length payload is empty text", join({raw("CN", ""), raw("TT", ""), end}), R::Valid},
      {"unknown class", join({head, raw("XB", std::string("\0", 1)), end}), R::Invalid},
      {"lowercase class", join({rec("cb", "BOF"), end}), R::Invalid},
      {"unknown control item", join({rec("CX", "BOF"), end}), R::Invalid},
      {"unknown table item", join({rec("TX", "SALES"), end}), R::Invalid},
      {"unknown field item", join({rec("CN", "1"), customer, rec("FX", "1"), end}), R::Invalid},
      {"FT before first FN", join({rec("CN", "1"), rec("FT", "A20"), customer, end}), R::Invalid},
      {"FS before first FN", join({rec("FS", "1"), end}), R::Invalid},
      {"FL before first FN", join({rec("FL", "1"), end}), R::Invalid},
      {"table name of 32 characters", join({rec("TT", std::string(32, 'T')), end}), R::Valid},
      {"table name of 33 characters", join({rec("TT", std::string(33, 'T')), end}), R::Invalid},
      {"field type of 5 characters", join({rec("CN", "1"), rec("FN", "a"), rec("FT", "A2550"), end}), R::Invalid},
      {"BOF payload over 8 bytes", join({rec("CB", "BOF-----"), end}), R::Invalid},
      {"BOF payload of 8 bytes without NUL", join({raw("CB", "BOF-----"), end}), R::Valid},
      {"BOF payload of any bytes", join({raw("CB", "\xff\x01\x02\x03\x04\x05\x06\x07"), end}), R::Valid},
      {"CN payload of 8 bytes without NUL", join({raw("CN", "00000000"), end}), R::Invalid},
      {"CN payload over 8 bytes", join({rec("CN", "00000001"), customer, end}), R::Invalid},
      {"payload with text before its NUL fits", join({raw("TT", std::string("AB\0CD", 5)), end}), R::Valid},
      {"short payload without NUL", join({raw("TL", "40"), end}), R::Valid},
      {"full payload without NUL", join({raw("TL", "123456"), end}), R::Invalid},
      {"overlong payload cut short", join({head, {'T', 'T', 0x00, 0x01}, {'A'}}), R::Invalid},
      {"empty file", {}, R::Truncated},
      {"cut inside a header", join({head, {'F', 'N', 0x09}}), R::Truncated},
      {"cut inside a payload", join({head, {'F', 'N', 0x09, 0x00, 'C', 'u'}}), R::Truncated},
      {"ends after FL without CE", join({head, customer}), R::Truncated},
      {"ends after an invalid record", join({head, rec("XX", "")}), R::Invalid},
      {"CE header cut short", join({head, customer, {'C'}}), R::Truncated},
  };
}

TEST(SpecFileFormat, DecodeCases) {
  for (const DecodeCase& c : decodeCases()) {
    // A new spec for each case, because the decoder leaves table texts in place when a file has no
    // record for them.
    ImportSpec spec;
    EXPECT_EQ(decodeSpecFile(c.file, spec), c.expected) << c.name;
  }
}

// The case table checks only the result code; this test also checks that each text reaches its own
// member when the table records come in reverse order.
TEST(SpecFileFormat, ReorderedTableRecordsGiveTheSameSpec) {
  const Bytes file = join({rec("CB", "BOF"), rec("CN", "1"), rec("TL", "40"), rec("TS", "SALES.TXT"),
                           rec("TA", "create"), rec("TT", "SALES"), field("Customer", "A20", "1", "20"),
                           rec("CE", "EOF")});
  ImportSpec spec;
  ASSERT_EQ(decodeSpecFile(file, spec), SpecReadResult::Valid);
  EXPECT_EQ(spec, exampleSpec());
}

// The stray FS replaces the "1" of One with "9", and Two, which gets no FS of its own, keeps an
// empty start position. The file is still Valid, since the two FN records match CN and nothing
// requires a full set of records per field spec.
TEST(SpecFileFormat, FieldRecordsApplyToTheLatestFieldName) {
  // FS of the second field spec moved before its FN lands on the first.
  const Bytes file = join({rec("CN", "2"), rec("FN", "One"), rec("FT", "N"), rec("FS", "1"), rec("FL", "3"),
                           rec("FS", "9"), rec("FN", "Two"), rec("FT", "D"), rec("FL", "8"), rec("CE", "EOF")});
  ImportSpec spec;
  ASSERT_EQ(decodeSpecFile(file, spec), SpecReadResult::Valid);
  ASSERT_EQ(spec.fieldSpecs.size(), 2u);
  EXPECT_EQ(spec.fieldSpecs[0], makeField("One", "N", "9", "3"));
  EXPECT_EQ(spec.fieldSpecs[1], makeField("Two", "D", "", "8"));
}

TEST(SpecFileFormat, LaterTableRecordOverwritesAndShorterTextReplacesLonger) {
  // With neither CN nor FN the expected and actual counts are both 0, so this short file is valid.
  const Bytes file = join({rec("TT", "LONGTABLENAME"), rec("TT", "T"), rec("CE", "EOF")});
  ImportSpec spec;
  ASSERT_EQ(decodeSpecFile(file, spec), SpecReadResult::Valid);
  EXPECT_EQ(spec.tableName.view(), "T");
  // Comparing with a spec that has only ever held "T" covers the whole ImportSpec, beyond the text
  // that view() gives.
  ImportSpec fresh;
  fresh.tableName.assign("T");
  EXPECT_EQ(spec, fresh);
}

TEST(SpecFileFormat, RejectedFileKeepsWhatWasReadAndOldTableTexts) {
  // Starts from a filled spec, so that texts kept, texts overwritten and field specs emptied can
  // be told apart afterwards.
  ImportSpec spec = exampleSpec();
  // QQ is an unknown tag and ends the decoding. TT and FN before it have already been stored, TS
  // behind it is never reached, and the count is not compared at all.
  const Bytes file = join({rec("TT", "NEW"), rec("CN", "1"), rec("FN", "A"), rec("QQ", ""), rec("TS", "LATER")});
  EXPECT_EQ(decodeSpecFile(file, spec), SpecReadResult::Invalid);
  EXPECT_EQ(spec.tableName.view(), "NEW");
  EXPECT_EQ(spec.action.view(), "create");          // not in the file: kept
  EXPECT_EQ(spec.sourceFileName.view(), "SALES.TXT");  // behind the rejected record: not read
  ASSERT_EQ(spec.fieldSpecs.size(), 1u);            // old field specs emptied first
  EXPECT_EQ(spec.fieldSpecs[0].fieldName.view(), "A");
}

TEST(SpecFileFormat, AtMost255FieldSpecs) {
  for (const size_t count : {size_t{255}, size_t{256}}) {
    // CN agrees with the number of FN records in both rounds, so a rejection of the 256 can come
    // only from the limit and not from a wrong count.
    Bytes file = rec("CN", std::to_string(count));
    // The repeated name is accepted: each FN opens a new field spec, whether or not its name has
    // been used before.
    for (size_t i = 0; i < count; ++i) file = join({file, rec("FN", "f")});
    file = join({file, rec("CE", "EOF")});
    ImportSpec spec;
    const SpecReadResult result = decodeSpecFile(file, spec);
    EXPECT_EQ(result, count <= kMaxFieldSpecs ? SpecReadResult::Valid : SpecReadResult::Invalid) << count;
    // The 256th FN is refused before anything is added, so the rejected file leaves 255 field
    // specs behind.
    EXPECT_LE(spec.fieldSpecs.size(), kMaxFieldSpecs);
  }
}

}  // namespace
}  // namespace fiximp
