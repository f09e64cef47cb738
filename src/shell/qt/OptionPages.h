#pragma once

// The four option pages of a database: "Optional Views" (236), "JPEG Quality For Photos" (245),
// "Photo Resizing" (246) and "Default Date/Time on Import" (232). Each shows its model from
// catalogue/PropertyPages.h; the rules are the model's.

#include "catalogue/PropertyPages.h"
#include "shell/qt/CSAPrefsSubDlg.h"

#include <array>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vmk {

class OptionalViewsDlg : public CSAPrefsSubDlg
{
    Q_OBJECT

public:
    // screenWidth chooses the full-screen size a catalogue without one shows (0: the primary
    // screen's width).
    OptionalViewsDlg(Catalogue &catalogue, UserPrompt &prompt, int screenWidth = 0);
    bool exchange() override;
    void ok() override;
    const OptionalViewsPage &model() const { return m_model; }

protected:
    void buildControls() override;
    void initialise(bool reload) override;

private:
    void showModel();
    void readControls();
    void refreshEnabling();

    OptionalViewsPage m_model;
    int m_screenSize;
    QCheckBox *m_saveOriginal = nullptr;
    QRadioButton *m_asJpeg = nullptr;
    QRadioButton *m_asOriginal = nullptr;
    QCheckBox *m_replace = nullptr;
    QCheckBox *m_retain = nullptr;
    QCheckBox *m_saveFullScreen = nullptr;
    std::array<QRadioButton *, 5> m_sizes{};
    QPushButton *m_restore = nullptr;
};

class JpegQualityDlg : public CSAPrefsSubDlg
{
    Q_OBJECT

public:
    JpegQualityDlg(Catalogue &catalogue, UserPrompt &prompt);
    bool exchange() override;
    void ok() override;

protected:
    void buildControls() override;
    void initialise(bool reload) override;

private:
    void readControls();

    JpegQualityPage m_model;
    std::array<QLineEdit *, 3> m_edits{}; // thumbnail, full screen, original
};

class ResizingDlg : public CSAPrefsSubDlg
{
    Q_OBJECT

public:
    // previewChanged: the preview pane draws its photo again (the page edits the open catalogue).
    ResizingDlg(Catalogue &catalogue, UserPrompt &prompt,
                std::function<void()> previewChanged = {});
    bool exchange() override;
    void ok() override;

protected:
    void buildControls() override;
    void initialise(bool reload) override;

private:
    ResizingPage m_model;
    std::function<void()> m_previewChanged;
    std::array<QCheckBox *, 4> m_checks{};
};

class ImportDateDlg : public CSAPrefsSubDlg
{
    Q_OBJECT

public:
    ImportDateDlg(Catalogue &catalogue, UserPrompt &prompt);
    bool exchange() override;
    void ok() override;

protected:
    void buildControls() override;
    void initialise(bool reload) override;

private:
    ImportDatePage m_model;
    QCheckBox *m_useFileDate = nullptr;
    QRadioButton *m_created = nullptr;
    QRadioButton *m_modified = nullptr;
};

} // namespace vmk
