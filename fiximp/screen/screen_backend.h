// Which backend fiximp's screen uses: the standard streams (batch mode,
// before initScreen), a real terminal (full-screen mode), or memory (tests).
// The cell operations of screen.h are the same on all of them.
#pragma once

#include "fiximp/screen/screen.h"
#include "platform/terminal/cell_buffer.h"
#include "platform/terminal/screen_backend.h"

namespace fiximp {

using platform::Cell;
using platform::CellBuffer;
using platform::Cells;
using platform::kBlank;
using platform::kCellCount;
using platform::KeyEvent;
using platform::kNormalAttribute;
using platform::kReverseAttribute;
using platform::makeAttribute;
using platform::ScreenBackend;

// Makes `backend` the one in use (nullptr: the standard streams) and starts
// a fresh screen: blank cells in the normal attribute, cursor at (0, 0) and
// shown, no saved screen. For tests and for the layer itself.
void useScreenBackend(ScreenBackend* backend);

// The cells as they are now.
const Cells& screenCells();

}  // namespace fiximp
