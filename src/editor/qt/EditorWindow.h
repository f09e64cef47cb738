#pragma once

// The editor's window for one editing run: the picture at a zoom, the functions of the editor on
// the left (a panel replaces them while one is open), undo and redo with their menus, and the
// ways out of the run, each as the end-of-run table says. In host mode the picture comes from
// the calling program and goes back to it; otherwise the window opens and saves files.
//
// Every command is a QAction of the window named after it ("function25", "saveAndExit", ...),
// which the menu on the left triggers.

#include "editor/CropFrame.h"
#include "editor/EditMask.h"
#include "editor/EditSession.h"
#include "editor/EndOfRun.h"
#include "editor/HostLink.h"
#include "editor/WindowLayout.h"
#include "images/CIDImage.h"
#include "platform/RecentFiles.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QPixmap>

class QAction;
class QLabel;
class QPrinter;
class QSlider;
class QStackedWidget;
class QToolButton;

namespace vmk {
class SettingsStore;
class UserPrompt;
} // namespace vmk

namespace vmk::editor {

class AdjustmentPanel;
class BrushTool;
class FileChooser;
class FunctionMenuWindow;
class HistogramView;
class ImageView;
class LocatorView;
class MaskPanel;
struct AdjustableBox;
struct MaskOptions;

// DoImageEdit's arguments: a picture file to open, or the calling program's photo record.
struct EditorStart
{
    std::string path;
    void *photo = nullptr; // non-null: host mode
    bool useOriginal = false;
};

// What the window works with; all outlive it.
struct EditorServices
{
    HostModule &host;
    SettingsStore &settings;
    UserPrompt &prompt;
    FileChooser &files;
};

inline constexpr std::string_view kMustOpenFirst =
    "File must be opened before using editing functions";
inline constexpr std::string_view kMaskNeeded = "Edit mask must be created before using %s";
inline constexpr std::string_view kTooManyMaskPoints =
    "Freehand Mask contains too many points (>1000)\nOnly first 1000 are being used";
inline constexpr std::string_view kInvalidRedEye = "Invalid area specified for Red Eye";
inline constexpr std::string_view kMenuFailed = "Unable to create function menu, please notify ";
inline constexpr std::string_view kModifiedBeforeOpening =
    "Photo has been modified.\nSave photo before opening another file?";

class EditorWindow final : public QDialog
{
    Q_OBJECT
public:
    EditorWindow(const EditorStart &start, const EditorServices &services,
                 QWidget *parent = nullptr);
    ~EditorWindow() override;

    bool isHostMode() const { return m_hostMode; }
    bool isLoaded() const { return m_loaded; }
    const CIDImage &picture() const { return m_image; }
    const EditSession &session() const { return m_session; }
    const std::string &path() const { return m_path; }
    AdjustmentPanel *panel() const { return m_panel; }
    MaskPanel *maskPanel() const { return m_maskPanel; }
    ImageView *view() const { return m_view; }
    // The edit mask in drawing order; it is not part of the history.
    const EditMask &mask() const { return m_mask; }
    // The printer "Print..." prints on; its choices last for the run.
    QPrinter &printer();

    // Enter and Escape do not end the run.
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    // The histogram shows in a wide window; the zoom is fitted again whenever the view's size
    // changes.
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    // Where the settings say, on the work area; kept by "Exit" and the close box.
    void placeWindow();
    void keepPlacement();
    QAction *addCommand(const QString &name, const QString &text, std::function<void()> run);
    void rebuildMenu();
    // After every change of the picture, the history or the file: buttons, menus, title.
    void refresh();
    void showPicture();
    void showStatus(const std::string &text);
    void updateTitle();

    void firstTick();
    void leave(RunExit exit);
    // The functions.
    void runFunction(FunctionId id);
    bool mayEdit();
    void openPanel(FunctionId id);
    void previewPanel();
    void finishPanel(bool ok);
    // The operation of the open panel's values; an area function gets the mask and feathering.
    EditOperation panelOperation() const;
    // The mask panel and the hatch outside the mask.
    void openMaskPanel();
    void closeMaskPanel(bool ok);
    void addMaskShape(MaskKind kind, std::vector<MaskPoint> points, bool cut);
    void maskChanged();
    // The last rectangle or ellipse of the mask stays open to its handles until completed.
    void completeMaskShape();
    // The box of the open mask shape, red eye, defocus, fade or text changed by its handles.
    void adjustBox(const AdjustableBox &box);
    void showMaskOverlay();
    // Red eye: the ellipse drawn on the view, and the steps this visit of the panel recorded.
    void processRedEye(bool quietly);
    bool redEyePanel() const;
    // Text: the box drawn on the view; "Add another new text box" records the one being made.
    void resetTextBox();
    void processTextBox();
    bool textPanel() const;
    // Red eye and text record a step per ellipse or box; OK applies the visit's steps, all or,
    // when one fails, none.
    bool stepPanel() const;
    bool hasCurrentStep() const;
    void recordStep();
    void applyVisitSteps();
    // Clone and paint: a step per stroke of the brush on the view.
    bool brushPanel() const;
    void startBrush(bool clone);
    // Crop: the rectangle on the view (in the part of the picture that shows at first) and the
    // ratio the list locks; OK records the rectangle cut to the picture.
    bool cropPanel() const;
    void startCrop();
    void chooseCropAspect(int index);
    void showCropBox();
    CropRect visiblePictureRect() const;
    // Resize: OK keeps the panel open when the picture may not grow to the box.
    bool resizePanel() const;
    bool resizeAllowed();
    // What OK of crop or resize records and applies; none when it would change nothing.
    std::optional<EditOperation> geometryOperation() const;
    void applyGeometry();
    // The panel's values and what else its operation takes, compared to know whether the
    // preview still shows the operation OK would record.
    std::vector<int> previewKey() const;
    void undoTo(std::size_t index);
    void redoTo(std::size_t index);
    // Zoom.
    void fitZoom();
    void fillZoom();
    void setZoom(double zoom);
    // The locator outlines the part of the picture the scroll area shows.
    void updateLocator();
    // Files (standalone mode).
    bool askBeforeReplacing();
    void openFile();
    void openRecent(std::size_t index);
    bool openPath(const std::string &path);
    bool save();
    bool saveAs();
    bool saveTo(const std::string &path);
    void chooseJpegQuality();
    void print();
    // Help: the page of the open panel (F1, its Help button), else the contents.
    int panelTemplate() const;
    void showHelp(int templateId);

    bool m_hostMode;
    bool m_hostLoadFailed = false;
    bool m_loaded = false;
    bool m_useOriginal;
    std::string m_path;
    SettingsStore &m_settings;
    UserPrompt &m_prompt;
    FileChooser &m_files;
    HostLink m_host;
    CIDImage m_image;
    EditSession m_session;
    RecentFiles m_recent;

    // The preview of the open panel's values, and the values it was computed for.
    CIDImage m_preview;
    std::optional<std::vector<int>> m_previewValues;
    AdjustmentPanel *m_panel = nullptr;
    MaskPanel *m_maskPanel = nullptr;

    // The mask, the tool and mode the mask panel starts with, and the "Photo Mask" group's
    // settings; emptied by opening a file and by every change of the picture's geometry.
    EditMask m_mask;
    MaskKind m_maskTool = MaskKind::Rectangle;
    MaskCombine m_maskMode = MaskCombine::Union;
    bool m_maskShapeOpen = false;
    std::unique_ptr<MaskOptions> m_maskOptions;
    std::optional<RedEyeParams> m_redEye;
    // Defocus and fade: the box of the part that stays, drawn on the view.
    BackgroundArea m_backgroundBox;
    double m_dividerBeforeFade = 50;
    struct
    {
        int left = 0, top = 0, right = 0, bottom = 0;
    } m_textBox;
    std::size_t m_visitStart = 0;
    CropRect m_cropRect;
    std::optional<double> m_cropRatio;
    // Clone and paint: the brush, the stroke being drawn, clone's source point and its offset
    // from the stroke, and the picture with the strokes of this visit.
    std::unique_ptr<BrushTool> m_brush;
    std::vector<MaskPoint> m_stroke;
    std::optional<MaskPoint> m_cloneSource;
    MaskPoint m_cloneOffset{};
    CIDImage m_visitBase;

    QStackedWidget *m_left = nullptr;
    QWidget *m_menuArea = nullptr;
    FunctionMenuWindow *m_functionMenu = nullptr;
    // The menu's icons; without them there is no menu.
    std::shared_ptr<const std::map<int, QPixmap>> m_menuIcons;
    QToolButton *m_undo = nullptr;
    QToolButton *m_redo = nullptr;
    ImageView *m_view = nullptr;
    QWidget *m_dividerCaption = nullptr;
    HistogramView *m_histogram = nullptr;
    QWidget *m_histogramGroup = nullptr;
    DialogUnits m_units;
    LocatorView *m_locator = nullptr;
    QSlider *m_zoomSlider = nullptr;
    QLabel *m_zoomText = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_size = nullptr;
    std::vector<QAction *> m_functions;
    QAction *m_save = nullptr;
    QAction *m_saveAs = nullptr;
    QAction *m_print = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    std::vector<QAction *> m_recentActions;
};

} // namespace vmk::editor
