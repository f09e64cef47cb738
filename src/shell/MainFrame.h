#pragma once

// The catalogue program's one main window. It hosts the views of the open catalogue and carries
// out the commands of its menus, toolbar and keys.

#include <QMainWindow>

namespace vmk {

class MainFrame : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainFrame(QWidget *parent = nullptr);
};

} // namespace vmk
