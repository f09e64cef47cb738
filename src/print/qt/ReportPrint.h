#pragma once

// The report on a printer: its pages laid out in the printer's device units, each page painted
// on the printer or (scaled) in the preview, and the print run.

#include "print/PictureQueue.h"
#include "print/ReportLayout.h"
#include "print/ReportSettings.h"

#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPrinter;

namespace vmk {

class BlockFile;
class CIDImage;
class DirectoryInfo;
class Progress;

inline constexpr const char *kReportJobName = "VMK Report";

struct ReportEntry
{
    DirectoryInfo *photo = nullptr;
    std::string caption;
};

// Paper coordinates (margins are the report's own) and the page defaults' orientation.
void SetUpReportPrinter(QPrinter &printer, const PageDefaults &page);

class ReportDocument
{
public:
    ReportDocument();
    ~ReportDocument();

    // Lays the entries out on the printer (at most 1,000); caption heights measured before are
    // kept while the body font and resolution stay the same.
    void layOut(const QPrinter &printer, const ReportSettings &settings,
                const std::vector<ReportEntry> &entries);
    int pageCount() const { return static_cast<int>(m_layout.pages.size()); }
    const ReportLayout &layout() const { return m_layout; }
    const ReportPage &page() const { return m_page; }

    // The pictures page (0-based) needs, one per cell.
    std::vector<PictureRequest> pictureRequests(int page) const;
    // Paints page in the printer's device units: titles, page number (start page + page), and
    // per cell its picture (pictures: one per cell, null or empty for none) and text. On paper
    // (banded) the pictures go through PrintPhotoBanded; false when that fails.
    bool paintPage(QPainter &painter, int page, const std::vector<const CIDImage *> &pictures,
                   bool banded) const;

private:
    ReportSettings m_settings;
    std::vector<ReportEntry> m_entries;
    ReportPage m_page;
    ReportLayout m_layout;
    std::unique_ptr<TextMeasurer> m_measurer;
    std::unique_ptr<CachedTextMeasurer> m_cache;
    FontDescription m_measuredFont;
    int m_measuredDpi = 0;
};

// Prints every page of a laid-out report on the printer as the job "VMK Report"; the pages
// printed, or -1 with the reason in error (a page that fails is not counted). Cancel stops
// after the page under way.
int PrintReport(QPrinter &printer, const ReportDocument &document, BlockFile &file,
                Progress &progress, std::string &error);

} // namespace vmk
