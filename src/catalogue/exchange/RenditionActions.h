#pragma once

// Which renditions a record copied between catalogues gets, and from what: the action table by
// what the source photo has and what the copy wants, and the steps that carry the actions out in
// their fixed order.

#include <array>
#include <vector>

namespace vmk {

// The rendition actions, combined per photo.
enum RenditionAction : unsigned {
    kCopyFullScreen = 0x1, // the source's full-screen file to slot 3
    kFullScreenFromHighRes = 0x2, // a full-screen rendition made from the high-resolution image
    kFullScreenFromOriginal = 0x4, // a full-screen rendition made from the original
    kCopyHighRes = 0x8, // the source's high-resolution file to slot 2
    kHighResFromOriginal = 0x10, // a high-resolution rendition made from the original
    kCopyOriginal = 0x80, // the source's original to slot 1
    kFullScreenAsHighRes = 0x100, // the source's full-screen file to slot 2
    kHighResAsOriginal = 0x200, // the source's high-resolution file to slot 1
    kFullScreenAsOriginal = 0x400, // the source's full-screen file to slot 1
};

// What a photo has and what a copy wants, as sums: full screen 1, high resolution 2, original 4.
inline constexpr int kHasFullScreen = 1;
inline constexpr int kHasHighRes = 2;
inline constexpr int kHasOriginal = 4;

// The row of the action table: the sum of what the photo has, 0 for none; a photo with a
// full-screen copy and an original (5) is row 8 when its catalogue keeps the original or the
// high-resolution copy on edits.
int RenditionRow(int has, bool editKeepsOriginal);

// The actions for a row (0..8) and what is wanted (0..7). Every action reads only a rendition
// the row has.
unsigned RenditionActions(int row, int wanted);

struct RenditionStep
{
    enum Kind { Copy, Make };
    Kind kind = Copy;
    int from = 0; // the source's slot that is read
    int to = 0; // the target's slot that is written
    bool operator==(const RenditionStep &) const = default;
};

// The actions as steps, in the order they run: 0x1, 0x2, 0x4, 0x8, 0x100, 0x200, 0x400, 0x10,
// 0x80. The thumbnail and the sound clip come after them (see CopyRecord).
std::vector<RenditionStep> PlanRenditionSteps(unsigned actions);

} // namespace vmk
