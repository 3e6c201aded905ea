// Stub: the record-length check is being built on its own; until it lands
// the Length selection runs this, which writes nothing.
#include "fiximp/spec/record_length.h"

namespace fiximp {

void verifyRecordLength(std::string_view) {}

}  // namespace fiximp
