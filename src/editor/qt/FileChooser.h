#pragma once

// Where the editor's Open and Save As ask for a file; tests answer without a dialog.

#include <string>

class QWidget;

namespace vmk::editor {

class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // The picture to open; empty when the user cancelled.
    virtual std::string openPath(QWidget *parent) = 0;
    // Where to save, starting in current's folder; empty when the user cancelled.
    virtual std::string savePath(QWidget *parent, const std::string &current) = 0;
};

// The file dialogs, with the editor's picture filters.
class DialogFileChooser final : public FileChooser
{
public:
    std::string openPath(QWidget *parent) override;
    std::string savePath(QWidget *parent, const std::string &current) override;
};

} // namespace vmk::editor
