#pragma once

// Photo prints on a printer: photos as prints of one type, as many to a page as fit, each photo
// as many times as asked, with cutting lines when asked; the pages painted on the printer or
// (scaled) in the preview. The pictures come from the caller, so the editor prints its picture
// in memory with the same pages the catalogue prints its photos with.

#include "print/PhotoGrid.h"
#include "print/PictureQueue.h"

#include <string>
#include <string_view>
#include <vector>

class QPainter;
class QPrinter;

namespace vmk {

class CIDImage;
class DirectoryInfo;

inline constexpr const char *kPhotosJobName = "VMK Photos";
inline constexpr int kMaxPrintCopies = 20;
// The editor prints its one picture up to this many times.
inline constexpr int kMaxEditorPrintCopies = 50;
// More pages than this are printed only when the user confirms.
inline constexpr int kPagesWithoutQuestion = 20;
inline constexpr std::string_view kManyPagesQuestion =
    "Printing color prints may take substantial disk space. Press OK to confirm intent to print "
    "over 20 pages.";
inline constexpr std::string_view kImageWillNotFit = "Image will not fit";

struct PhotoPrintEntry
{
    DirectoryInfo *photo = nullptr; // null for the editor's picture in memory
    std::string name; // written under contact prints with the file name
};

struct PhotoPrintChoice
{
    int type = kFirstPrintType; // in PrintTypes()
    int copies = 1; // 1..20, in the editor 1..50
    bool cutLines = false;
};

// Photo prints always print upright on the paper, within the printer's printable area.
void SetUpPhotoPrinter(QPrinter &printer);

class PhotoPrintDocument
{
public:
    void layOut(const QPrinter &printer, const PhotoPrintChoice &choice,
                const std::vector<PhotoPrintEntry> &entries);
    int pageCount() const;
    const PhotoGrid &grid() const { return m_grid; }
    const PrintType &type() const;
    // The printable area on the paper, in device pixels.
    const PrintableArea &area() const { return m_area; }
    int dpiX() const { return m_dpiX; }
    int dpiY() const { return m_dpiY; }

    // One request per box of page (0-based), row by row; an empty box has no photo.
    std::vector<PictureRequest> pictureRequests(int page) const;
    // Paints page relative to the printable area; pictures: one per box, null or empty for none.
    // On paper (banded) the pictures go through PrintPhotoBanded; false when that fails.
    bool paintPage(QPainter &painter, int page, const std::vector<const CIDImage *> &pictures,
                   bool banded) const;

private:
    PrintRect pictureBox(const PrintRect &box) const;

    PhotoPrintChoice m_choice;
    std::vector<PhotoPrintEntry> m_entries;
    PrintableArea m_area;
    int m_dpiX = 0;
    int m_dpiY = 0;
    PhotoGrid m_grid;
};

} // namespace vmk
