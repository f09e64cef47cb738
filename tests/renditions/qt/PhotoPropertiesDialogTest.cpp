// The Photo Properties window: its caption, the list's font and how far it scrolls sideways.

#include "renditions/qt/PhotoPropertiesDialog.h"

#include <QApplication>
#include <QFontInfo>
#include <QListWidget>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(PhotoPropertiesDialogTest, OneFixedPitchListScrollingSidewaysTo1600Pixels)
{
    // The second line is 193 characters long, wider than the dialog, so the sideways scroll range
    // can be measured.
    const std::vector<std::string> lines = {
        "              Thumbnail Photo  = 150x100, Photo size = 909",
        std::string(40, 'x') + " = " + std::string(150, 'y'),
        "File does not contain Exif data",
    };
    PhotoPropertiesDialog dialog(nullptr, lines);
    EXPECT_EQ(dialog.windowTitle(), "Photo Properties");
    EXPECT_TRUE(dialog.isModal());
    QListWidget *list = dialog.list();
    ASSERT_EQ(list->count(), 3);
    for (int i = 0; i < list->count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->item(i)->text().toStdString(), lines[static_cast<std::size_t>(i)]);
    }
    // The list uses a fixed-pitch font at 8 points, so the columns in each line stay lined up.
    EXPECT_TRUE(QFontInfo(list->font()).fixedPitch());
    EXPECT_EQ(list->font().pointSize(), 8);

    dialog.resize(500, 300);
    dialog.show();
    QApplication::processEvents();
    const QScrollBar *bar = list->horizontalScrollBar();
    // The scroll maximum plus the visible width gives the list's full content width, which stays
    // at 1600 pixels once the 500x300 dialog is shown.
    EXPECT_EQ(bar->maximum() + list->viewport()->width(), 1600);
}

} // namespace
} // namespace vmk
