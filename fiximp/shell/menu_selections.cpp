#include "fiximp/shell/menu_selections.h"

#include "fiximp/import/import_driver.h"
#include "fiximp/screen/message_line.h"
#include "fiximp/shell/message_texts.h"
#include "fiximp/shell/spec_editor.h"
#include "fiximp/spec/file_name_rule.h"
#include "fiximp/spec/import_spec.h"
#include "fiximp/spec/record_length.h"
#include "fiximp/spec/spec_file.h"
#include "fiximp/spec/spec_listing.h"
#include "platform/files/dos_file.h"
#include "platform/files/host_path.h"

namespace fiximp {
namespace {

// Whether the file named at the prompt is there (a host path as it is).
bool specFileExists() { return platform::fileExists(platform::fileServicePath(specFileName.view())); }

SelectionOutcome stay(const char* before, const char* after) {
  return {SelectionEnd::StayInPrompt, before + std::string(specFileName.view()) + after};
}

// The checks that Modify, Print and Import share; an empty message when
// the spec file was read into importSpec.
SelectionOutcome readNamedSpecFile() {
  if (!isAcceptedFileName(specFileName.view())) return stay("", " is an illegal file name");
  if (!specFileExists()) return stay("File ", " does not exist");
  if (!readSpecFile()) return stay("File ", " contains invalid data");
  return {};
}

SelectionOutcome create() {
  if (!isAcceptedFileName(specFileName.view())) return stay("", " is an illegal file name");
  if (specFileExists()) return stay("File ", " already exists");
  importSpec.fieldSpecs.assign(1, FieldSpec{});
  runEditor(EditorMode::Create);
  return {SelectionEnd::InEditor, ""};
}

SelectionOutcome modify() {
  if (SelectionOutcome refused = readNamedSpecFile(); !refused.message.empty()) return refused;
  runEditor(EditorMode::Modify);
  return {SelectionEnd::InEditor, ""};
}

SelectionOutcome print() {
  if (SelectionOutcome refused = readNamedSpecFile(); !refused.message.empty()) return refused;
  showMessage("Printing specifications");
  showScreenNow();  // before the printout, which may take long
  return {SelectionEnd::BackToMenu, printoutReport(printSpecification(importSpec, specFileName.view()))};
}

SelectionOutcome import() {
  if (SelectionOutcome refused = readNamedSpecFile(); !refused.message.empty()) return refused;
  runImport(importSpec);
  return {};
}

// The name is a source file's; the next prompt starts empty.
SelectionOutcome length() {
  if (!isAcceptedFileName(specFileName.view())) return stay("", " is an illegal file name");
  if (!specFileExists()) return stay("File ", " does not exist");
  verifyRecordLength(specFileName.view());
  specFileName.assign("");
  return {};
}

}  // namespace

SelectionOutcome performSelection(Selection selection) {
  switch (selection) {
    case Selection::Create: return create();
    case Selection::Modify: return modify();
    case Selection::Print: return print();
    case Selection::Import: return import();
    case Selection::Length: return length();
    case Selection::Exit: break;
  }
  return {};
}

}  // namespace fiximp
