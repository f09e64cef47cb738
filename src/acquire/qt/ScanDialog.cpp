/*
 * Builds the scan settings dialog with boxes for mode, resolution and source. Each box is filled
 * from the device option of that name, but only when the option is active and settable; otherwise
 * the box is greyed. Resolutions with a range become editable and are checked to stay within it.
 * settings() reads back name and value pairs from the enabled, non-empty boxes. Scan accepts the
 * dialog and Done rejects it.
 */
#include "acquire/qt/ScanDialog.h"

#include <cmath>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vmk {
namespace {

// Resolutions offered when the device takes any value in a range.
constexpr int kCommonResolutions[] = {75, 100, 150, 200, 300, 600, 1200, 2400};

// Takes the first match. An option that is inactive or not settable counts as absent, which greys
// its box.
const ScanOptionInfo *Find(const std::vector<ScanOptionInfo> &options, const std::string &name)
{
    for (const ScanOptionInfo &option : options) {
        if (option.name == name && option.active && option.settable)
            return &option;
    }
    return nullptr;
}

// A list of the option's choices with its value selected; greyed when the device has no such
// option.
QComboBox *Choices(QWidget *parent, const ScanOptionInfo *option)
{
    auto *box = new QComboBox(parent);
    if (option == nullptr) {
        box->setEnabled(false);
        return box;
    }
    for (const std::string &choice : option->choices)
        box->addItem(QString::fromStdString(choice));
    // When the device's value is not among the choices, the first item added stays current.
    const int current = box->findText(QString::fromStdString(option->value));
    if (current >= 0)
        box->setCurrentIndex(current);
    return box;
}

QComboBox *Resolutions(QWidget *parent, const ScanOptionInfo *option)
{
    QComboBox *box = Choices(parent, option);
    // Options given only as a list keep the plain choice box.
    if (option == nullptr || !option->hasRange)
        return box;
    // Any whole number in the range may be typed; the common ones are listed.
    box->setEditable(true);
    // The minimum is rounded up and the maximum truncated. For example, a range of 50.5 to 1000.9
    // accepts 51 to 1000.
    box->setValidator(new QIntValidator(static_cast<int>(std::ceil(option->minimum)),
                                        static_cast<int>(option->maximum), box));
    for (const int dpi : kCommonResolutions) {
        // For example, a range of 50 to 1000 lists 75, 100, 150, 200, 300 and 600 after the
        // device's own choices.
        if (dpi >= option->minimum && dpi <= option->maximum)
            box->addItem(QString::number(dpi));
    }
    // A device may start outside its own range; then the first listed value is proposed.
    const double current = QString::fromStdString(option->value).toDouble();
    if (current >= option->minimum && current <= option->maximum)
        box->setCurrentText(QString::fromStdString(option->value));
    else
        box->setCurrentIndex(0);
    return box;
}

} // namespace

ScanDialog::ScanDialog(QWidget *parent, const std::string &device,
                       const std::vector<ScanOptionInfo> &options)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Scan"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Scanner: ") + QString::fromStdString(device), this));
    auto *form = new QFormLayout;
    m_mode = Choices(this, Find(options, "mode"));
    m_resolution = Resolutions(this, Find(options, "resolution"));
    m_source = Choices(this, Find(options, "source"));
    form->addRow(QStringLiteral("Mode:"), m_mode);
    form->addRow(QStringLiteral("Resolution (dpi):"), m_resolution);
    form->addRow(QStringLiteral("Source:"), m_source);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(Qt::Horizontal, this);
    // The Scan button's accept role leads to accept, and Done's reject role leads to reject.
    QPushButton *scan = buttons->addButton(QStringLiteral("Scan"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Done"), QDialogButtonBox::RejectRole);
    scan->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::vector<std::pair<std::string, std::string>> ScanDialog::settings() const
{
    std::vector<std::pair<std::string, std::string>> result;
    // Settings come out in the order source, mode, resolution, unlike the order the form shows
    // them.
    const std::pair<const char *, QComboBox *> boxes[] = {
        {"source", m_source}, {"mode", m_mode}, {"resolution", m_resolution}};
    for (const auto &[name, box] : boxes) {
        // Greyed or empty boxes are left out, so the device keeps its own value for them.
        if (box->isEnabled() && !box->currentText().isEmpty())
            result.emplace_back(name, box->currentText().toStdString());
    }
    return result;
}

} // namespace vmk
