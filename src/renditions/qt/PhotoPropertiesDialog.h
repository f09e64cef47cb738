#pragma once

// The modal "Photo Properties" window: one list of the photo's renditions, sound clip, original
// and Exif listing (PhotoPropertiesLines) in the system's fixed-pitch font at 8 points, scrolling
// sideways to 1600 pixels.

#include <string>
#include <vector>

#include <QDialog>

class QListWidget;

namespace vmk {

class CommandHost;
class PhotoBrowser;
class UserPrompt;

class PhotoPropertiesDialog final : public QDialog
{
    Q_OBJECT

public:
    PhotoPropertiesDialog(QWidget *owner, const std::vector<std::string> &lines);

    QListWidget *list() const { return m_list; }

private:
    QListWidget *m_list = nullptr;
};

// Registers "Photo Properties" with the main window: the dialog for the browser's current photo.
void InstallPhotoPropertiesCommand(CommandHost &host, QWidget *window, PhotoBrowser &browser,
                                   UserPrompt &prompt);

} // namespace vmk
