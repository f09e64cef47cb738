#pragma once

// The pages of the program's options: "Start Up" (249), "Preview Pane" (243), the slide show's
// "Controls" (239) and "Display" (241), and the font page (234) in its three kinds. Each shows its
// model from shell/OptionsPages.h; the rules are the model's. The catalogue's pages are disabled
// while no catalogue is open.

#include "shell/OptionsPages.h"
#include "shell/SlideShowPages.h"
#include "shell/qt/CSAPrefsSubDlg.h"

#include <functional>

#include <QFont>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vmk {

class ColumnGrid;
class SettingsStore;

// A refusal of a typed value: the message, then the focus on the field with its text selected.
void RefuseField(UserPrompt &prompt, const std::string &message, QWidget *field);

class StartupDlg : public CSAPrefsSubDlg
{
    Q_OBJECT

public:
    // The settings are read here, the catalogue's options when the page is first shown.
    StartupDlg(Catalogue &catalogue, SettingsStore &settings, UserPrompt &prompt);
    bool exchange() override;
    void ok() override;
    const StartupPage &model() const { return m_model; }

protected:
    void buildControls() override;
    void initialise(bool reload) override;

private:
    SettingsStore &m_settings;
    StartupPage m_model;
    QCheckBox *m_lastDatabase = nullptr;
    QCheckBox *m_lastWindowSize = nullptr;
    QCheckBox *m_sort = nullptr;
    QComboBox *m_column = nullptr;
    QRadioButton *m_ascending = nullptr;
    QRadioButton *m_descending = nullptr;
    QLineEdit *m_recentFiles = nullptr;
};

class PreviewPaneDlg : public CSAPrefsSubDlg
{
    Q_OBJECT

public:
    // stored: the preview pane shows its photo again with the new options.
    PreviewPaneDlg(Catalogue &catalogue, UserPrompt &prompt, std::function<void()> stored);
    bool exchange() override;
    void ok() override;
    ColumnGrid *grid() const { return m_grid; }

protected:
    void buildControls() override;
    void initialise(bool reload) override;

private:
    PreviewPanePage m_model;
    std::function<void()> m_stored;
    QCheckBox *m_thumbOnlyInfo = nullptr;
    QCheckBox *m_thumbInfoInfo = nullptr;
    QCheckBox *m_imageFit = nullptr;
    QCheckBox *m_resize2 = nullptr;
    ColumnGrid *m_grid = nullptr;
    QCheckBox *m_columnNames = nullptr;
    QComboBox *m_separator = nullptr;
};

class SlideShowControlsDlg : public CSAPrefsSubDlg
{
    Q_OBJECT

public:
    SlideShowControlsDlg(Catalogue &catalogue, UserPrompt &prompt);
    bool exchange() override;
    void ok() override;
    const SlideShowControlsPage &model() const { return m_model; }

protected:
    void buildControls() override;
    void initialise(bool reload) override;

private:
    SlideShowControlsPage m_model;
    QRadioButton *m_manual = nullptr;
    QRadioButton *m_automatic = nullptr;
    QLineEdit *m_pause = nullptr;
    QRadioButton *m_continuous = nullptr;
    QRadioButton *m_counted = nullptr;
    QLineEdit *m_count = nullptr;
    QCheckBox *m_sound = nullptr;
    QCheckBox *m_sync = nullptr;
    QCheckBox *m_random = nullptr;
    QCheckBox *m_cursor = nullptr;
    QComboBox *m_effect = nullptr;
    QRadioButton *m_speeds[3] = {};
};

class SlideShowDisplayDlg : public CSAPrefsSubDlg
{
    Q_OBJECT

public:
    SlideShowDisplayDlg(Catalogue &catalogue, UserPrompt &prompt);
    bool exchange() override;
    void ok() override;
    ColumnGrid *grid() const { return m_grid; }
    const SlideShowDisplayPage &model() const { return m_model; }

protected:
    void buildControls() override;
    void initialise(bool reload) override;

private:
    SlideShowDisplayPage m_model;
    ColumnGrid *m_grid = nullptr;
    QCheckBox *m_columnNames = nullptr;
    QComboBox *m_separator = nullptr;
    QCheckBox *m_onlyTwice = nullptr;
};

class FontDlg : public CSAPrefsSubDlg
{
    Q_OBJECT

public:
    // inUse: the font the page opens with; stored: what follows a store (the preview or the
    // list takes up the font; nothing for the slide show, whose next run reads it).
    FontDlg(FontKind kind, Catalogue &catalogue, UserPrompt &prompt, std::function<QFont()> inUse,
            std::function<void()> stored);
    bool exchange() override;
    void ok() override;
    FontKind kind() const { return m_kind; }
    const FontPage &model() const { return m_model; }
    QFont sampleFont() const;

protected:
    void buildControls() override;
    void initialise(bool reload) override;

private:
    void readControls();
    void showSample();
    int dpi() const;

    FontKind m_kind;
    std::function<QFont()> m_inUse;
    std::function<void()> m_stored;
    FontPage m_model;
    QComboBox *m_face = nullptr;
    QComboBox *m_style = nullptr;
    QComboBox *m_size = nullptr;
    QCheckBox *m_strikeOut = nullptr;
    QCheckBox *m_underline = nullptr;
    QLabel *m_sample = nullptr;
};

} // namespace vmk
