#include "docs/pictures/box_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pictures {
namespace {

constexpr int kWidth = 18, kHeight = 36, kGap = 3;
constexpr int kCx = kWidth / 2, kCy = kHeight / 2;

std::vector<Segment> sorted(std::vector<Segment> segments) {
  for (Segment& s : segments) {
    if (s.x1 > s.x2) std::swap(s.x1, s.x2);
    if (s.y1 > s.y2) std::swap(s.y1, s.y2);
  }
  std::sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) {
    return std::tie(a.x1, a.y1, a.x2, a.y2) < std::tie(b.x1, b.y1, b.x2, b.y2);
  });
  return segments;
}

TEST(BoxDrawing, KnowsTheFrameCharactersAndNothingElse) {
  EXPECT_EQ(boxArmsOf("═"), (BoxArms{0, 2, 0, 2}));
  EXPECT_EQ(boxArmsOf("╔"), (BoxArms{0, 2, 2, 0}));
  EXPECT_EQ(boxArmsOf("╟"), (BoxArms{2, 1, 2, 0}));
  EXPECT_EQ(boxArmsOf("┘"), (BoxArms{1, 0, 0, 1}));
  for (const char* other : {"A", " ", "░", "◄", "", "\xE2\x95", "\xE2\x95\x90\x90"})
    EXPECT_FALSE(boxArmsOf(other)) << other;
}

// Each line as it runs in the cell, from the edge to where it stops.
TEST(BoxDrawing, DoubleLinesMeetAsFramesDo) {
  struct Case {
    const char* character;
    std::vector<Segment> lines;
  };
  const Case cases[] = {
      {"═", {{0, kCy - kGap, kCx, kCy - kGap}, {0, kCy + kGap, kCx, kCy + kGap},
             {kCx, kCy - kGap, kWidth, kCy - kGap}, {kCx, kCy + kGap, kWidth, kCy + kGap}}},
      // A corner: the outer line turns at the far side, the inner one at the near side.
      {"╔", {{kCx - kGap, kCy - kGap, kWidth, kCy - kGap}, {kCx + kGap, kCy + kGap, kWidth, kCy + kGap},
             {kCx - kGap, kCy - kGap, kCx - kGap, kHeight}, {kCx + kGap, kCy + kGap, kCx + kGap, kHeight}}},
      // A tee: the straight side runs through, the open side turns into the arm.
      {"╠", {{kCx + kGap, kCy - kGap, kWidth, kCy - kGap}, {kCx + kGap, kCy + kGap, kWidth, kCy + kGap},
             {kCx - kGap, 0, kCx - kGap, kCy}, {kCx - kGap, kCy, kCx - kGap, kHeight},
             {kCx + kGap, 0, kCx + kGap, kCy - kGap}, {kCx + kGap, kCy + kGap, kCx + kGap, kHeight}}},
      // Single lines meet at the centre.
      {"┼", {{0, kCy, kCx, kCy}, {kCx, kCy, kWidth, kCy}, {kCx, 0, kCx, kCy}, {kCx, kCy, kCx, kHeight}}},
      // A single arm off a double line meets the nearer of its two lines.
      {"╤", {{0, kCy - kGap, kCx, kCy - kGap}, {0, kCy + kGap, kCx, kCy + kGap},
             {kCx, kCy - kGap, kWidth, kCy - kGap}, {kCx, kCy + kGap, kWidth, kCy + kGap},
             {kCx, kCy + kGap, kCx, kHeight}}},
  };
  for (const Case& c : cases) {
    const std::optional<BoxArms> arms = boxArmsOf(c.character);
    ASSERT_TRUE(arms) << c.character;
    EXPECT_EQ(sorted(boxSegments(*arms, kWidth, kHeight, kGap)), sorted(c.lines)) << c.character;
  }
}

// Whatever the character, each arm reaches its edge with as many lines as it
// has, where the neighbour's lines start, so that frames join across cells.
TEST(BoxDrawing, EveryArmReachesItsEdgeWhereTheNeighboursLinesStart) {
  for (char32_t code = 0x2500; code <= 0x256C; ++code) {
    const std::string character{static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                                static_cast<char>(0x80 | (code & 0x3F))};
    const std::optional<BoxArms> arms = boxArmsOf(character);
    if (!arms) continue;
    const std::vector<Segment> lines = boxSegments(*arms, kWidth, kHeight, kGap);
    const auto reaching = [&](auto touches) {
      std::vector<int> at;
      for (const Segment& s : lines)
        if (int where = touches(s); where >= 0) at.push_back(where);
      std::sort(at.begin(), at.end());
      return at;
    };
    const auto expected = [](int weight, int centre) {
      if (weight == 1) return std::vector<int>{centre};
      if (weight == 2) return std::vector<int>{centre - kGap, centre + kGap};
      return std::vector<int>{};
    };
    const auto onLeft = [](const Segment& s) { return s.y1 == s.y2 && std::min(s.x1, s.x2) == 0 ? s.y1 : -1; };
    const auto onRight = [](const Segment& s) { return s.y1 == s.y2 && std::max(s.x1, s.x2) == kWidth ? s.y1 : -1; };
    const auto onTop = [](const Segment& s) { return s.x1 == s.x2 && std::min(s.y1, s.y2) == 0 ? s.x1 : -1; };
    const auto onBottom = [](const Segment& s) { return s.x1 == s.x2 && std::max(s.y1, s.y2) == kHeight ? s.x1 : -1; };
    EXPECT_EQ(reaching(onLeft), expected(arms->left, kCy)) << character;
    EXPECT_EQ(reaching(onRight), expected(arms->right, kCy)) << character;
    EXPECT_EQ(reaching(onTop), expected(arms->up, kCx)) << character;
    EXPECT_EQ(reaching(onBottom), expected(arms->down, kCx)) << character;
  }
}

}  // namespace
}  // namespace pictures
