/*
 * Turns a captured terminal screen into an SVG picture, in units of which a cell is 18 wide and 36
 * high. svgOfScreen sizes the picture and stacks its layers: the default background, other
 * backgrounds, block characters, frame lines, text, then the cursor. A cell's character goes to at
 * most one of the block, frame and text layers, because isText refuses what the other two draw.
 * Each layer walks the rows itself and takes its colours from coloursOf, so bold, reverse and
 * default colours are resolved in one place. Backgrounds, blocks and texts merge equal neighbours
 * through forEachRun, while frames gathers its lines by colour.
 */
#include "docs/pictures/screen_picture.h"

#include <map>
#include <utility>

#include "docs/pictures/box_drawing.h"
#include "docs/pictures/terminal_palette.h"

namespace pictures {
namespace {

// A cell is kCellWidth x kCellHeight units; the picture is shown at half
// that many pixels (9 x 18 a cell, as the PC's text mode), so that every
// coordinate, the centre of a cell among them, is a whole number.
constexpr int kCellWidth = 18;
constexpr int kCellHeight = 36;
// A divisor applied to the width and height attributes alone. The viewBox and all coordinates stay
// in units, so the viewer does the scaling: 18 units show as 9 pixels.
constexpr int kPixelsPerUnit = 2;
// With the centre lines at x = 9 and y = 18, a double line runs at x = 6 and 12, or at y = 15 and
// 21.
constexpr int kDoubleLineGap = 3;
constexpr int kLineWidth = 2;
constexpr int kFontSize = 30;
// Measured down from the top of the cell, so 9 of the 36 units remain below the baseline for
// descenders.
constexpr int kBaseline = 27;
constexpr int kCursorHeight = 4;
constexpr const char* kFonts = "DejaVu Sans Mono, Menlo, Consolas, Liberation Mono, monospace";

// How much of its cell a block character covers with its foreground: the
// shades as the share of their dots, the halves as the part they fill.
struct BlockShape {
  std::string_view character;
  int x, y, width, height;  // the part covered, in units
  // Kept as text because it is copied into the SVG as it stands; blocks compares it with "1" to
  // leave the attribute out for solid shapes.
  const char* opacity;      // of the foreground over the background
};
constexpr BlockShape kBlockShapes[] = {
    {"░", 0, 0, kCellWidth, kCellHeight, "0.25"},  {"▒", 0, 0, kCellWidth, kCellHeight, "0.5"},
    {"▓", 0, 0, kCellWidth, kCellHeight, "0.75"},  {"█", 0, 0, kCellWidth, kCellHeight, "1"},
    {"▀", 0, 0, kCellWidth, kCellHeight / 2, "1"}, {"▄", 0, kCellHeight / 2, kCellWidth, kCellHeight / 2, "1"},
    {"▌", 0, 0, kCellWidth / 2, kCellHeight, "1"}, {"▐", kCellWidth / 2, 0, kCellWidth / 2, kCellHeight, "1"},
};

// The result points into the static table, so the same character gives the same pointer and blocks
// can use it as part of a run's key.
const BlockShape* blockShapeOf(std::string_view character) {
  for (const BlockShape& shape : kBlockShapes)
    if (shape.character == character) return &shape;
  return nullptr;
}

bool isBlank(const StyledCell& cell) { return cell.text.empty() || cell.text == " "; }

// Working byte by byte is sound for UTF-8, since the bytes of a multi-byte character are all 0x80
// or above and cannot match one of these four.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// `extra` is pasted in directly after the fill attribute, so it must bring its own leading space
// and be valid markup already.
std::string rect(int x, int y, int width, int height, const std::string& fill, std::string_view extra = "") {
  return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(width) +
         "\" height=\"" + std::to_string(height) + "\" fill=\"" + fill + "\"" + std::string(extra) + "/>\n";
}

// Runs of one row's cells that share a key; `key` gives nullopt for a cell
// that belongs to no run.
template <typename Key, typename KeyOf, typename Emit>
void forEachRun(const std::vector<StyledCell>& row, KeyOf keyOf, Emit emit) {
  std::size_t column = 0;
  while (column < row.size()) {
    const std::optional<Key> key = keyOf(row[column]);
    std::size_t end = column + 1;
    // An empty optional differs from a set one, so a cell without a key also ends the run. Keys 4,
    // 4, none, 4 give the runs [0, 2) and [3, 4); the keyless cell is stepped over alone.
    if (key)
      while (end < row.size() && keyOf(row[end]) == key) ++end;
    if (key) emit(*key, column, end);
    column = end;
  }
}

std::string backgrounds(const ScreenCapture& capture) {
  std::string out;
  for (std::size_t r = 0; r < capture.rows.size(); ++r) {
    forEachRun<int>(
        capture.rows[r],
        [](const StyledCell& cell) -> std::optional<int> {
          // The default background is left out because svgOfScreen has already filled the whole
          // picture with it. The test uses the resolved colour, so a reversed cell is judged by
          // the colour that ends up behind it.
          const int background = coloursOf(cell).background;
          return background == kDefaultBackground ? std::nullopt : std::optional<int>(background);
        },
        [&](int background, std::size_t from, std::size_t to) {
          out += rect(static_cast<int>(from) * kCellWidth, static_cast<int>(r) * kCellHeight,
                      static_cast<int>(to - from) * kCellWidth, kCellHeight,
                      rgbOfColour(background, kDefaultBackground));
        });
  }
  return out;
}

std::string blocks(const ScreenCapture& capture) {
  using Key = std::pair<const BlockShape*, int>;
  std::string out;
  for (std::size_t r = 0; r < capture.rows.size(); ++r) {
    forEachRun<Key>(
        capture.rows[r],
        [](const StyledCell& cell) -> std::optional<Key> {
          const BlockShape* shape = blockShapeOf(cell.text);
          return shape ? std::optional<Key>(Key{shape, coloursOf(cell).foreground}) : std::nullopt;
        },
        [&](const Key& key, std::size_t from, std::size_t to) {
          const BlockShape& shape = *key.first;
          const std::string opacity = std::string_view(shape.opacity) == "1"
                                          ? std::string()
                                          : " fill-opacity=\"" + std::string(shape.opacity) + "\"";
          // A run of halves is one area only for the upper and lower ones.
          const bool joins = shape.width == kCellWidth;
          // Shapes as wide as the cell are drawn once for the run. Left and right halves leave
          // gaps between them and need one rectangle each: "▐▐" from column 3 gives x = 63 and x =
          // 81, each 9 wide.
          for (std::size_t c = from; c < to; c = joins ? to : c + 1) {
            const int width = joins ? static_cast<int>(to - from) * kCellWidth : shape.width;
            out += rect(static_cast<int>(c) * kCellWidth + shape.x, static_cast<int>(r) * kCellHeight + shape.y,
                        width, shape.height, rgbOfColour(key.second, kDefaultForeground), opacity);
          }
        });
  }
  return out;
}

// Every frame line, one path per colour.
std::string frames(const ScreenCapture& capture) {
  // Ordered by colour number, so the same capture gives its paths in the same order.
  std::map<int, std::string> paths;
  for (std::size_t r = 0; r < capture.rows.size(); ++r) {
    for (std::size_t c = 0; c < capture.rows[r].size(); ++c) {
      const StyledCell& cell = capture.rows[r][c];
      const std::optional<BoxArms> arms = boxArmsOf(cell.text);
      if (!arms) continue;
      const int x = static_cast<int>(c) * kCellWidth, y = static_cast<int>(r) * kCellHeight;
      std::string& path = paths[coloursOf(cell).foreground];
      for (const Segment& s : boxSegments(*arms, kCellWidth, kCellHeight, kDoubleLineGap)) {
        // Each segment starts with its own absolute move and needs one more coordinate, as
        // segments are horizontal or vertical. A "─" in row 0, column 1 becomes M18 18H27 and M36
        // 18H27, two halves meeting at the centre.
        path.append("M").append(std::to_string(x + s.x1)).append(" ").append(std::to_string(y + s.y1));
        if (s.y1 == s.y2)
          path.append("H").append(std::to_string(x + s.x2));
        else
          path.append("V").append(std::to_string(y + s.y2));
      }
    }
  }
  std::string out;
  for (const auto& [colour, path] : paths)
    out += "<path stroke=\"" + rgbOfColour(colour, kDefaultForeground) + "\" d=\"" + path + "\"/>\n";
  return out;
}

// Blanks are excluded too, so a space ends a run and "AB CD" becomes two text elements.
bool isText(const StyledCell& cell) {
  return !isBlank(cell) && !boxArmsOf(cell.text) && blockShapeOf(cell.text) == nullptr;
}

// The characters, one text per run of one colour, each character placed in
// its own cell.
std::string texts(const ScreenCapture& capture) {
  std::string out;
  for (std::size_t r = 0; r < capture.rows.size(); ++r) {
    const std::vector<StyledCell>& row = capture.rows[r];
    forEachRun<int>(
        row,
        [](const StyledCell& cell) -> std::optional<int> {
          return isText(cell) ? std::optional<int>(coloursOf(cell).foreground) : std::nullopt;
        },
        [&](int foreground, std::size_t from, std::size_t to) {
          std::string xs, characters;
          for (std::size_t c = from; c < to; ++c) {
            if (c != from) xs += ' ';
            // SVG gives the nth x of the list to the nth character, which keeps the columns
            // aligned whatever the advance width of the font used.
            xs += std::to_string(static_cast<int>(c) * kCellWidth);
            characters += escaped(row[c].text);
          }
          out += "<text x=\"" + xs + "\" y=\"" + std::to_string(static_cast<int>(r) * kCellHeight + kBaseline) +
                 "\" fill=\"" + rgbOfColour(foreground, kDefaultForeground) + "\">" + characters + "</text>\n";
        });
  }
  return out;
}

// The PC's cursor: a bar along the bottom of its cell, in the cell's
// foreground.
std::string cursor(const ScreenCapture& capture) {
  if (!capture.cursor) return "";
  const auto [row, column] = *capture.cursor;
  // The column is checked against the cursor's own row, as rows may differ in length. A cursor
  // outside the captured cells is not drawn.
  if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= capture.rows.size() ||
      static_cast<std::size_t>(column) >= capture.rows[static_cast<std::size_t>(row)].size())
    return "";
  const StyledCell& cell = capture.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  // The bar ends at the bottom edge of the cell: in row 0, column 2 it starts at x = 36, y = 32
  // and is 4 high.
  return rect(column * kCellWidth, (row + 1) * kCellHeight - kCursorHeight, kCellWidth, kCursorHeight,
              rgbOfColour(coloursOf(cell).foreground, kDefaultForeground));
}

}  // namespace

CellColours coloursOf(const StyledCell& cell) {
  int foreground = cell.foreground >= 0 ? cell.foreground : kDefaultForeground;
  int background = cell.background >= 0 ? cell.background : kDefaultBackground;
  // Bold selects the bright half of the 16 colours, and does so before the swap. Bold, reversed 7
  // on 0 first becomes 15 on 0, then 0 on 15, so the brightness moves to the background.
  if (cell.bold && foreground < 8) foreground += 8;
  if (cell.reverse) std::swap(foreground, background);
  return {foreground, background};
}

std::string svgOfScreen(const ScreenCapture& capture, std::string_view title) {
  std::size_t columns = 0;
  // The widest row sets the width; shorter rows show the default background at their right. For 80
  // x 25 cells the viewBox is 1440 x 900 and the shown size 720 x 450.
  for (const std::vector<StyledCell>& row : capture.rows) columns = std::max(columns, row.size());
  const int width = static_cast<int>(columns) * kCellWidth;
  const int height = static_cast<int>(capture.rows.size()) * kCellHeight;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width / kPixelsPerUnit) +
                    "\" height=\"" + std::to_string(height / kPixelsPerUnit) + "\" viewBox=\"0 0 " +
                    std::to_string(width) + " " + std::to_string(height) + "\" role=\"img\">\n";
  svg += "<title>" + escaped(title) + "</title>\n";
  svg += rect(0, 0, width, height, rgbOfColour(kDefaultBackground, kDefaultBackground));
  // Backgrounds must come before blocks, because the shades are partly transparent and mix with
  // the colour beneath them.
  svg += "<g shape-rendering=\"crispEdges\">\n" + backgrounds(capture) + blocks(capture) + "</g>\n";
  // Square caps lengthen each line by half its width, one unit, which fills the notch where two
  // lines meet at a corner.
  svg += "<g fill=\"none\" stroke-width=\"" + std::to_string(kLineWidth) + "\" stroke-linecap=\"square\">\n" +
         frames(capture) + "</g>\n";
  svg += "<g font-family=\"" + std::string(kFonts) + "\" font-size=\"" + std::to_string(kFontSize) +
         "\" xml:space=\"preserve\">\n" + texts(capture) + "</g>\n";
  svg += cursor(capture);
  svg += "</svg>\n";
  return svg;
}

}  // namespace pictures
