// What a key means in interactive mode, and which help F1 shows.
#pragma once

namespace fiximp {

enum class ScreenMode {
  Menu,       // primary menu shown, no prompt
  FileName,   // a file-name prompt open on rows 0 and 1
  TablePane,  // editor, Table/Source pane current
  FieldPane,  // editor, Field Spec pane current
  SpecMenu,   // editor's specification menu open
};

}  // namespace fiximp
