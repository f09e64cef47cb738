#pragma once

// The scan dialog in place of a device's own: the mode, resolution and source the device offers,
// Scan for a picture and Done to end.

#include "platform/ScanBackend.h"

#include <string>
#include <utility>
#include <vector>

#include <QDialog>

class QComboBox;

namespace vmk {

class ScanDialog final : public QDialog
{
    Q_OBJECT

public:
    ScanDialog(QWidget *parent, const std::string &device,
               const std::vector<ScanOptionInfo> &options);

    // The chosen values as option names and values, in the order the device takes them (the
    // source and the mode make other options active).
    std::vector<std::pair<std::string, std::string>> settings() const;

    QComboBox *mode() const { return m_mode; }
    QComboBox *resolution() const { return m_resolution; }
    QComboBox *source() const { return m_source; }

private:
    QComboBox *m_mode = nullptr;
    QComboBox *m_resolution = nullptr;
    QComboBox *m_source = nullptr;
};

} // namespace vmk
