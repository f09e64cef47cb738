#pragma once

// The report's pages: two titles, a page number, and a cell per photo (its picture box beside
// its wrapped text) in one or two columns, laid out in the printer's device units. The preview
// scales this layout; it never measures again on the screen.

#include "print/BandTiles.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vmk {

// Heights of text in the body font, word-wrapped at a width, in device units.
class TextMeasurer
{
public:
    virtual ~TextMeasurer() = default;
    virtual int wrappedHeight(std::string_view text, int width) = 0;
};

// Measures each text at each width once.
class CachedTextMeasurer final : public TextMeasurer
{
public:
    explicit CachedTextMeasurer(TextMeasurer &measurer)
        : m_measurer(measurer)
    { }
    int wrappedHeight(std::string_view text, int width) override;

private:
    TextMeasurer &m_measurer;
    std::map<std::pair<int, std::string>, int, std::less<>> m_heights;
};

// The photo sizes of the report: width 1.333 + 0.666 x i inches, height 1 + 0.5 x i.
inline constexpr int kReportPhotoSizes = 7;
int ReportPhotoWidthMils(int sizeIndex);
int ReportPhotoHeightMils(int sizeIndex);
// "1.33\"W x 1.00\"H sized to fit in box" and so on.
std::string_view ReportPhotoSizeText(int sizeIndex);

// Two columns take photos at most 3 inches wide.
inline constexpr int kTwoColumnMaxPhotoMils = 3000;
inline constexpr int kTwoColumnFallbackSize = 2;
bool TwoColumnsAllowed(int sizeIndex);
inline constexpr std::string_view kTwoColumnsRefused =
    "Two column printing is not allowed if photo size is greater than 3 inches";
inline constexpr std::string_view kSizeRefused =
    "Image size cannot be larger than 3\" and use two column printing";

// A report prints at most this many photos.
inline constexpr int kReportPhotoLimit = 1000;
inline constexpr std::string_view kReportLimitNotice =
    "The limit for printing photos within this report feature is 1,000,\nOnly the first 1,000 "
    "will be printed.";

struct ReportPage
{
    int widthPixels = 0;
    int heightPixels = 0;
    int dpiX = 0;
    int dpiY = 0;
    int topMils = 1000; // margins in thousandths of an inch
    int leftMils = 1000;
    int rightMils = 1000;
    int bottomMils = 1000;
};

struct ReportShape
{
    bool twoColumns = false;
    bool photosRight = false;
    int sizeIndex = 0;
    bool primaryTitle = true; // whether each title is printed (not empty)
    bool secondaryTitle = true;
    int primaryTenths = 120; // font sizes in tenths of a point
    int secondaryTenths = 100;
    int bodyTenths = 80;
};

struct ReportCell
{
    int photo = 0; // index into the report's photos
    PrintRect picture;
    PrintRect text; // empty: the text gets no room
};

struct ReportLayout
{
    PrintRect primaryBand; // empty when there is no primary title
    PrintRect secondaryBand;
    PrintRect pageNumberBand;
    PrintRect body;
    std::vector<std::vector<ReportCell>> pages;
};

// Lays out captions (one text per photo, in order) on pages. Nothing fits when the margins or
// titles leave no body: then there are no pages. A cell taller than the body starts a fresh page
// and overflows it.
ReportLayout LayOutReport(const ReportPage &page, const ReportShape &shape,
                          const std::vector<std::string> &captions, TextMeasurer &measurer);

} // namespace vmk
