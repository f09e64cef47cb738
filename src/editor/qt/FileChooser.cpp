/*
 * Shows Qt's file dialogs for opening and saving pictures, both with the same list of picture
 * filters, and returns the chosen path as a std::string, which is empty when the dialog is
 * cancelled.
 */
#include "editor/qt/FileChooser.h"

#include <filesystem>

#include <QFileDialog>

namespace vmk::editor {
namespace {

// Made per call: the library keeps no object of its own between calls.
QString PictureFilters()
{
    // Qt's dialog selects the first filter by default, which lists every picture extension at
    // once, and the last filter allows any file name.
    return QStringLiteral(
        "Image Files (*.bmp *.jpg *.jpeg *.pcx *.png *.tga *.tif *.tiff *.psd *.wbmp);;"
        "Windows BMP Files (*.bmp);;JPEG Files (*.jpg *.jpeg);;ZSoft PCX Files (*.pcx);;"
        "Adobe Photoshop Files (*.psd);;PNG Files (*.png);;Targa TGA Files (*.tga);;"
        "Wireless Bitmap Files (*.wbmp);;TIFF Files (*.tif *.tiff);;All files (*)");
}

} // namespace

std::string DialogFileChooser::openPath(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Open Image File for Editing"),
                                        QString(), PictureFilters())
        .toStdString();
}

std::string DialogFileChooser::savePath(QWidget *parent, const std::string &current)
{
    // Only the folder of current is passed, so no file name is suggested; an empty current gives
    // an empty folder and Qt's default start folder.
    const std::filesystem::path folder = std::filesystem::path(current).parent_path();
    return QFileDialog::getSaveFileName(parent, QString(), QString::fromStdString(folder.string()),
                                        PictureFilters())
        .toStdString();
}

} // namespace vmk::editor
