#include "catalogue/exchange/RenditionActions.h"

namespace vmk {
namespace {

// Rows 1..8 by wanted 0..7. Cells that would read a rendition the row lacks are replaced by
// ones that read what is there: row 1 gives its full-screen copy as the original (columns 2 to
// 7), row 2 makes the full-screen copy from the high-resolution one (columns 1 and 3), row 3
// keeps its high-resolution copy as the original (column 2).
constexpr std::array<std::array<unsigned, 8>, 8> kActions{{
    {0, 0x1, 0x400, 0x400, 0x400, 0x400, 0x400, 0x400},
    {0, 0x2, 0x200, 0x202, 0x200, 0x202, 0x200, 0x200},
    {0, 0x1, 0x200, 0x201, 0x200, 0x201, 0x200, 0x201},
    {0, 0x4, 0x80, 0x84, 0x80, 0x84, 0x80, 0x84},
    {0, 0x1, 0x100, 0x180, 0x80, 0x180, 0x180, 0x180},
    {0, 0x2, 0x8, 0xa, 0x80, 0x82, 0x88, 0x8a},
    {0, 0x1, 0x8, 0x9, 0x80, 0x81, 0x88, 0x89},
    {0, 0x1, 0x80, 0x180, 0x80, 0x180, 0x80, 0x180},
}};

struct ActionStep
{
    unsigned action;
    RenditionStep step;
};

constexpr std::array<ActionStep, 9> kOrder{{
    {kCopyFullScreen, {RenditionStep::Copy, 3, 3}},
    {kFullScreenFromHighRes, {RenditionStep::Make, 2, 3}},
    {kFullScreenFromOriginal, {RenditionStep::Make, 1, 3}},
    {kCopyHighRes, {RenditionStep::Copy, 2, 2}},
    {kFullScreenAsHighRes, {RenditionStep::Copy, 3, 2}},
    {kHighResAsOriginal, {RenditionStep::Copy, 2, 1}},
    {kFullScreenAsOriginal, {RenditionStep::Copy, 3, 1}},
    {kHighResFromOriginal, {RenditionStep::Make, 1, 2}},
    {kCopyOriginal, {RenditionStep::Copy, 1, 1}},
}};

} // namespace

int RenditionRow(int has, bool editKeepsOriginal)
{
    has &= kHasFullScreen | kHasHighRes | kHasOriginal;
    return has == (kHasFullScreen | kHasOriginal) && editKeepsOriginal ? 8 : has;
}

unsigned RenditionActions(int row, int wanted)
{
    if (row < 1 || row > 8 || wanted < 0 || wanted > 7)
        return 0;
    return kActions[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(wanted)];
}

std::vector<RenditionStep> PlanRenditionSteps(unsigned actions)
{
    std::vector<RenditionStep> steps;
    for (const ActionStep &entry : kOrder) {
        if ((actions & entry.action) != 0)
            steps.push_back(entry.step);
    }
    return steps;
}

} // namespace vmk
