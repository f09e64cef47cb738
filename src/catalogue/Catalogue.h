#pragma once

// The open catalogue: the database file with its columns and options read from the header
// record, and the value-list builders of its selection columns.

#include "catalogue/HeaderImage.h"
#include "catalogue/ValueListBuilder.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

class BlockFile;
class DirectoryInfo;
class SettingsStore;

// On: this is the database open in the program, so its known integer and text options are
// copied into the settings. Off: a database opened for exchange, recovery or a tool, which
// leaves the settings alone.
enum class SettingsMirror { On, Off };

// Now: the header is written at once (inside an OptionWriteBurst, at its end). Later: the option
// changes in memory only, and the next header write stores it with the others.
enum class HeaderWrite { Now, Later };

// Build: the selection columns' value lists are built after open. Skip: a database opened only
// to copy records from or into, which needs no lists.
enum class ValueLists { Build, Skip };

class Catalogue
{
public:
    Catalogue(BlockFile &file, SettingsStore &settings, SettingsMirror mirror = SettingsMirror::On);
    ~Catalogue();
    Catalogue(const Catalogue &) = delete;
    Catalogue &operator=(const Catalogue &) = delete;

    // Opens the file, reads columns and options and (with Build) starts the value-list builders.
    // On failure the file is closed and lastError() tells why.
    bool open(const std::string &path, ValueLists lists = ValueLists::Build);
    // Creates a file with the default columns and options (seeded from the settings).
    bool create(const std::string &path);
    // Stops and joins the builders first, then writes a pending header and closes the file.
    void close();

    bool VMK_ReadHeader();
    // Validates, builds and stores the header image; nothing happens for a closed or read-only
    // database. Inside an OptionWriteBurst the write waits for the end of the burst.
    bool VMK_WriteHeader();

    void AddDefaultColumns();
    bool AddDefaultOptions();

    std::int16_t GetIntOption(std::string_view name, std::int16_t defaultValue) const;
    // An absent array option is created with all 24 values = defaultValue (not written).
    OptionArray GetArrayOption(std::string_view name, std::int16_t defaultValue);
    std::string GetTextOption(std::string_view name, std::string_view defaultValue) const;
    bool SetIntOption(std::string_view name, std::int16_t value, HeaderWrite write);
    bool SetArrayOption(std::string_view name, const OptionArray &values, HeaderWrite write);
    bool SetTextOption(std::string_view name, std::string_view text, HeaderWrite write);

    // Header writes asked for while one of these lives are made once when the last one ends
    // (column widths while dragging, many options set together).
    class OptionWriteBurst
    {
    public:
        explicit OptionWriteBurst(Catalogue &catalogue);
        ~OptionWriteBurst();
        OptionWriteBurst(const OptionWriteBurst &) = delete;
        OptionWriteBurst &operator=(const OptionWriteBurst &) = delete;

    private:
        Catalogue &m_catalogue;
    };

    // --- Value lists ---
    void startBuilders();
    // (Re)starts the builder of one column: the old one is stopped and joined first.
    void restartBuilder(const ColumnDefinition &column);
    // Stops and joins the builder of the column with this identifier, if one runs.
    void stopBuilder(std::uint8_t identifier);
    void stopBuilders();
    bool buildersFinished() const;
    // Waits for each running builder at most perColumn; true when all have finished.
    bool waitForBuilders(std::chrono::milliseconds perColumn) const;

    ColumnList &columns() { return m_columns; }
    const ColumnList &columns() const { return m_columns; }
    const ColumnDefinition *findColumn(std::string_view name) const;
    const DatabaseOptions &options() const { return m_options; }
    BlockFile &file() { return m_file; }
    const BlockFile &file() const { return m_file; }
    const std::string &lastError() const { return m_lastError; }
    std::size_t headerWrites() const { return m_headerWrites; }

private:
    bool fail(std::string text);
    void mirrorInt(std::string_view name, int value);
    void mirrorText(std::string_view name, std::string_view text);
    bool writeNow();
    std::vector<const DirectoryInfo *> photoPointers() const;

    BlockFile &m_file;
    SettingsStore &m_settings;
    bool m_mirrorSettings;
    ColumnList m_columns;
    DatabaseOptions m_options;
    std::vector<std::unique_ptr<ValueListBuilder>> m_builders;
    int m_burstDepth = 0;
    bool m_headerPending = false;
    std::size_t m_headerWrites = 0;
    std::string m_lastError;
};

} // namespace vmk
