#pragma once

// The crop panel's own controls: what to do on the picture, and the aspect-ratio list. The
// rectangle itself is the view's.

#include <QWidget>

class QComboBox;

namespace vmk::editor {

class CropControls final : public QWidget
{
    Q_OBJECT
public:
    explicit CropControls(QWidget *parent = nullptr);

    // The row of AspectChoices; 0 "No Restrictions".
    int aspect() const;
    // Back to "No Restrictions", quietly.
    void reset();

Q_SIGNALS:
    void aspectChosen(int index);

private:
    QComboBox *m_aspect;
};

} // namespace vmk::editor
