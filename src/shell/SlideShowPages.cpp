/*
 * Moves the slide show's settings between the catalogue and the two page models. Each page's Load
 * reads the settings through CurrentSettings, and each store goes through StorePage, which reads
 * the stored settings again, lets the page overwrite only its own fields through applyTo and saves
 * the whole set. Values that index a table are clamped in applyTo, so an out-of-range page value
 * never reaches the settings, while checkPause and checkCount give the messages for typed values
 * out of range.
 */
#include "shell/SlideShowPages.h"

#include "catalogue/Catalogue.h"
#include "slideshow/SlideShowSettings.h"

#include <algorithm>

namespace vmk {
namespace {

// A linear search giving the first match's position; a missing string also gives 0, so an unknown
// name loads as the table's first entry.
template<std::size_t N>
int IndexIn(const std::array<std::string_view, N> &table, std::string_view s)
{
    const auto found = std::find(table.begin(), table.end(), s);
    return found == table.end() ? 0 : static_cast<int>(found - table.begin());
}

// A closed catalogue shows the defaults and keeps nothing.
SlideShowSettings CurrentSettings(const Catalogue &catalogue)
{
    // When the options may not be edited the page gets default-constructed settings, not the
    // catalogue's.
    return CatalogueOptionsEditable(catalogue) ? LoadSlideShowSettings(catalogue.options())
                                               : SlideShowSettings();
}

template<typename Page> bool StorePage(const Page &page, Catalogue &catalogue)
{
    // Nothing is written, yet success is returned, so the caller sees no failure.
    if (!CatalogueOptionsEditable(catalogue))
        return true;
    // Reading again rather than reusing the settings from Load keeps whatever the other page
    // stored in the meantime.
    SlideShowSettings settings = LoadSlideShowSettings(catalogue.options());
    page.applyTo(settings);
    return SaveSlideShowSettings(settings, catalogue);
}

} // namespace

int TransitionIndex(std::string_view name)
{
    return IndexIn(kTransitionNames, name);
}

int SeparatorTextIndex(std::string_view separator)
{
    return IndexIn(kSeparatorTexts, separator);
}

// --- Controls ------------------------------------------------------------------------------------

SlideShowControlsPage SlideShowControlsPage::Load(const Catalogue &catalogue)
{
    const SlideShowSettings settings = CurrentSettings(catalogue);
    SlideShowControlsPage page;
    page.automatic = settings.automatic;
    page.pause = settings.delaySeconds;
    // A stored replay count of 0 means continuous; the count box still gets a value in 1 to 99,
    // e.g. 0 shows 1 and 150 shows 99.
    page.continuous = settings.replayCount == 0;
    page.count = std::clamp(settings.replayCount, 1, kReplayCountMax);
    page.playSound = settings.playSound;
    page.syncSound = settings.syncSound;
    page.random = settings.randomOrder;
    page.cursor = settings.showCursor;
    page.effect = settings.effect;
    page.speed = static_cast<int>(settings.speed);
    return page;
}

std::string SlideShowControlsPage::checkPause() const
{
    // The pause must lie in 0 to 60; the -1 of text that is not a number fails here too.
    return pause < 0 || pause > kPauseMax ? IntegerRangeText(0, kPauseMax) : std::string();
}

std::string SlideShowControlsPage::checkCount() const
{
    return count < 1 || count > kReplayCountMax ? IntegerRangeText(1, kReplayCountMax)
                                                : std::string();
}

void SlideShowControlsPage::applyTo(SlideShowSettings &settings) const
{
    settings.automatic = automatic;
    settings.delaySeconds = pause;
    // Continuous stores 0, which Load reads back as continuous; the count is stored only
    // otherwise.
    settings.replayCount = continuous ? 0 : count;
    settings.playSound = playSound;
    settings.syncSound = syncSound;
    settings.randomOrder = random;
    settings.showCursor = cursor;
    // The effect is held to 0..25, the positions of kTransitionNames, and the speed to 0..2.
    settings.effect = std::clamp(effect, 0, static_cast<int>(kTransitionNames.size()) - 1);
    settings.speed = static_cast<TransitionSpeed>(std::clamp(speed, 0, 2));
}

bool SlideShowControlsPage::store(Catalogue &catalogue) const
{
    return StorePage(*this, catalogue);
}

// --- Display -------------------------------------------------------------------------------------

SlideShowDisplayPage SlideShowDisplayPage::Load(const Catalogue &catalogue)
{
    const SlideShowSettings settings = CurrentSettings(catalogue);
    SlideShowDisplayPage page;
    // Without editable options there are no boxes, so no caption code is chosen below.
    if (CatalogueOptionsEditable(catalogue))
        page.boxes = ColumnBoxes(catalogue.columns());
    // The show captions with exactly the stored codes: none stored, none chosen.
    page.columns.fileName = settings.captionPhotoName;
    // Codes follow box order, not stored order, and stored codes with no box are dropped: stored
    // {5, 2} with boxes 2, 5, 7 gives {2, 5}.
    for (const ColumnBox &box : page.boxes) {
        if (std::find(settings.captionCodes.begin(), settings.captionCodes.end(), box.code)
            != settings.captionCodes.end())
            page.columns.codes.push_back(box.code);
    }
    page.columnNames = settings.captionColumnNames;
    // The separator is stored as text; an unknown one shows as the first, "; ".
    page.separator = SeparatorTextIndex(settings.separator);
    page.onlyTwice = settings.enlargeOnlyTwice;
    return page;
}

void SlideShowDisplayPage::applyTo(SlideShowSettings &settings) const
{
    // At most kMaxCaptionCodes codes are kept, the first ones in box order.
    settings.captionCodes.assign(
        columns.codes.begin(),
        columns.codes.begin()
            + static_cast<std::ptrdiff_t>(std::min(columns.codes.size(), kMaxCaptionCodes)));
    settings.captionPhotoName = columns.fileName;
    settings.captionColumnNames = columnNames;
    // The clamp keeps the index inside the six separator texts.
    settings.separator =
        std::string(kSeparatorTexts[static_cast<std::size_t>(std::clamp(separator, 0, 5))]);
    settings.enlargeOnlyTwice = onlyTwice;
}

bool SlideShowDisplayPage::store(Catalogue &catalogue) const
{
    return StorePage(*this, catalogue);
}

} // namespace vmk
