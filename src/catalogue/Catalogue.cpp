/*
 * Keeps the open database's columns and options in memory over a BlockFile and writes them back as
 * one header image. Option setters cut names and texts to stored byte limits, mirror chosen values
 * into the settings, and write the header either now or later. While any OptionWriteBurst lives,
 * writes are only marked pending, and the outermost burst writes once. Selection columns get
 * ValueListBuilder threads that fill their value lists from photo snapshots; close stops these
 * before the file closes.
 */
#include "catalogue/Catalogue.h"

#include "catalogue/Defaults.h"
#include "catalogue/FieldText.h"
#include "catalogue/OptionKeys.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "store/BlockFile.h"

#include <algorithm>

namespace vmk {

Catalogue::Catalogue(BlockFile &file, SettingsStore &settings, SettingsMirror mirror)
    : m_file(file)
    , m_settings(settings)
    , m_mirrorSettings(mirror == SettingsMirror::On)
{ }

Catalogue::~Catalogue()
{
    // Closing here joins the builders and writes a pending header while the file reference is
    // still valid.
    close();
}

bool Catalogue::fail(std::string text)
{
    m_lastError = std::move(text);
    return false;
}

bool Catalogue::open(const std::string &path, ValueLists lists)
{
    // Reusing the object drops the previous database first, writing any header it left pending.
    close();
    m_lastError.clear();
    if (!m_file.VMK_OpenDatabase(path, false))
        return fail(m_file.lastError());
    if (!VMK_ReadHeader()) {
        // Copied before close, because close can run writeNow, which may replace m_lastError.
        const std::string error = m_lastError;
        close();
        return fail(error);
    }
    // Only open with ValueLists::Build starts builders; create never does.
    if (lists == ValueLists::Build)
        startBuilders();
    return true;
}

bool Catalogue::create(const std::string &path)
{
    close();
    m_lastError.clear();
    if (!m_file.VMK_OpenDatabase(path, true))
        return fail(m_file.lastError());
    if (!VMK_ReadHeader()) {
        const std::string error = m_lastError;
        close();
        return fail(error);
    }
    // Columns are added first so the header written by the last default option contains them as
    // well.
    AddDefaultColumns();
    if (!AddDefaultOptions()) {
        const std::string error = m_lastError;
        close();
        return fail(error);
    }
    return true;
}

void Catalogue::close()
{
    stopBuilders();
    // A header left pending by a burst is written before the file closes.
    if (m_headerPending && m_file.isOpen())
        writeNow();
    m_headerPending = false;
    // Depth is zeroed, so a burst that outlives close does nothing when it ends.
    m_burstDepth = 0;
    m_columns.clear();
    m_options.clear();
    if (m_file.isOpen())
        m_file.VMK_CloseDatabase();
}

bool Catalogue::VMK_ReadHeader()
{
    std::string error;
    ColumnList columns;
    DatabaseOptions options;
    // Parsed into locals; the members change only if parsing succeeds.
    if (!ParseHeaderImage(m_file.headerImage(), columns, options, error))
        return fail(error);
    m_columns = std::move(columns);
    // HeaderWrite::Later below means reading a header never writes one back.
    m_options.clear();
    // Each option goes through the setters so the settings mirror the open database.
    for (const DatabaseOption &option : options.all()) {
        switch (option.kind) {
        case OptionKind::Integer:
            SetIntOption(option.name, option.integer, HeaderWrite::Later);
            break;
        case OptionKind::Array:
            SetArrayOption(option.name, option.array, HeaderWrite::Later);
            break;
        case OptionKind::Text:
            SetTextOption(option.name, option.text, HeaderWrite::Later);
            break;
        }
    }
    return true;
}

bool Catalogue::VMK_WriteHeader()
{
    // A closed or read-only file reports success without validating or writing.
    if (!m_file.isOpen() || m_file.readOnly())
        return true;
    std::string error;
    // Validation comes before the burst check, so an invalid header fails at once even inside a
    // burst.
    if (!ValidateHeader(m_columns, m_options, error))
        return fail(error);
    if (m_burstDepth > 0) {
        m_headerPending = true;
        return true;
    }
    return writeNow();
}

bool Catalogue::writeNow()
{
    // Pending is cleared first, so a write that fails is not tried again by close or by the end of
    // a burst. Validation is repeated because options may have changed since the write was
    // deferred.
    m_headerPending = false;
    std::string error;
    if (!ValidateHeader(m_columns, m_options, error))
        return fail(error);
    // Counts attempts, failed ones included.
    ++m_headerWrites;
    if (!m_file.VMK_WriteHeader(BuildHeaderImage(m_columns, m_options)))
        return fail(m_file.lastError());
    return true;
}

Catalogue::OptionWriteBurst::OptionWriteBurst(Catalogue &catalogue)
    : m_catalogue(catalogue)
{
    // Bursts nest; depth counts the live ones.
    ++m_catalogue.m_burstDepth;
}

Catalogue::OptionWriteBurst::~OptionWriteBurst()
{
    // Only the outermost burst writes, and its result is not reported.
    if (m_catalogue.m_burstDepth > 0 && --m_catalogue.m_burstDepth == 0
        && m_catalogue.m_headerPending && m_catalogue.m_file.isOpen())
        m_catalogue.writeNow();
}

void Catalogue::AddDefaultColumns()
{
    for (ColumnDefinition &column : DefaultColumns(m_settings))
        m_columns.push_back(std::move(column));
}

bool Catalogue::AddDefaultOptions()
{
    std::vector<const OptionKey *> created;
    // Collected first so the last key is known before the writes start.
    for (const OptionKey &key : OptionKeys()) {
        if (key.created)
            created.push_back(&key);
    }
    for (const OptionKey *key : created) {
        // Only the last one writes the header, with all of them.
        const HeaderWrite write = key == created.back() ? HeaderWrite::Now : HeaderWrite::Later;
        // The settings hold the user's last values; a new database starts from them.
        const OptionValue &value = *key->created;
        // Any kind other than Integer is read as text. The setting's int is narrowed to 16 bits,
        // so 70000 would be stored as 4464.
        const bool ok = key->kind == OptionKind::Integer
            ? SetIntOption(key->name,
                           static_cast<std::int16_t>(
                               m_settings.getInt(settings::kMain, key->name, value.integer)),
                           write)
            : SetTextOption(key->name, m_settings.getText(settings::kMain, key->name, value.text),
                            write);
        // A failing setter stops here. Options set before it stay in memory, but the header is not
        // written, because only the last key writes.
        if (!ok)
            return false;
    }
    return true;
}

std::int16_t Catalogue::GetIntOption(std::string_view name, std::int16_t defaultValue) const
{
    const DatabaseOption *option = m_options.find(name);
    // An option of the same name but a different kind yields the default.
    return option != nullptr && option->kind == OptionKind::Integer ? option->integer
                                                                    : defaultValue;
}

OptionArray Catalogue::GetArrayOption(std::string_view name, std::int16_t defaultValue)
{
    if (const DatabaseOption *option = m_options.find(name);
        option != nullptr && option->kind == OptionKind::Array)
        return option->array;
    // A missing array is created filled with defaultValue and stored without a header write, so
    // later calls return the stored one. That is why this getter is not const.
    OptionArray values;
    values.fill(defaultValue);
    SetArrayOption(name, values, HeaderWrite::Later);
    return values;
}

std::string Catalogue::GetTextOption(std::string_view name, std::string_view defaultValue) const
{
    const DatabaseOption *option = m_options.find(name);
    return option != nullptr && option->kind == OptionKind::Text ? option->text
                                                                 : std::string(defaultValue);
}

namespace {

std::string OptionName(std::string_view name)
{
    // The name ends at its first NUL and is cut only if its stored length exceeds
    // kOptionNameBytes.
    const std::string_view whole = name.substr(0, name.find('\0'));
    return catalogue::StoredFieldLength(whole, kOptionNameBytes) <= kOptionNameBytes
        ? std::string(whole)
        : std::string(CutToByteLimit(whole, kOptionNameBytes));
}

} // namespace

void Catalogue::mirrorInt(std::string_view name, int value)
{
    // Array options have no mirror, so they never reach the settings.
    if (m_mirrorSettings && IsMirroredOptionName(name))
        m_settings.setInt(settings::kMain, name, value);
}

void Catalogue::mirrorText(std::string_view name, std::string_view text)
{
    if (m_mirrorSettings && IsMirroredOptionName(name))
        m_settings.setText(settings::kMain, name, text);
}

bool Catalogue::SetIntOption(std::string_view name, std::int16_t value, HeaderWrite write)
{
    DatabaseOption option;
    option.kind = OptionKind::Integer;
    option.name = OptionName(name);
    option.integer = value;
    // The mirrored name is the cut one, so the settings and the database use the same key.
    mirrorInt(option.name, value);
    m_options.set(std::move(option));
    // Later returns true without writing; Now returns the result of the header write.
    return write == HeaderWrite::Later || VMK_WriteHeader();
}

bool Catalogue::SetArrayOption(std::string_view name, const OptionArray &values, HeaderWrite write)
{
    DatabaseOption option;
    option.kind = OptionKind::Array;
    option.name = OptionName(name);
    option.array = values;
    m_options.set(std::move(option));
    return write == HeaderWrite::Later || VMK_WriteHeader();
}

bool Catalogue::SetTextOption(std::string_view name, std::string_view text, HeaderWrite write)
{
    DatabaseOption option;
    option.kind = OptionKind::Text;
    option.name = OptionName(name);
    // At most 79 bytes as stored; a longer text is cut (at a character boundary).
    const std::string_view whole = text.substr(0, text.find('\0'));
    option.text = catalogue::StoredFieldLength(whole, kOptionTextBytes - 1) < kOptionTextBytes
        ? std::string(whole)
        : std::string(CutToByteLimit(whole, kOptionTextBytes - 1));
    // The cut text is mirrored, so the settings and the database hold the same value.
    mirrorText(option.name, option.text);
    m_options.set(std::move(option));
    return write == HeaderWrite::Later || VMK_WriteHeader();
}

const ColumnDefinition *Catalogue::findColumn(std::string_view name) const
{
    const auto found = std::find_if(m_columns.begin(), m_columns.end(),
                                    [&](const ColumnDefinition &c) { return c.name == name; });
    // Returns the first exact match; the pointer stays valid only until m_columns changes.
    return found == m_columns.end() ? nullptr : &*found;
}

void Catalogue::startBuilders()
{
    std::vector<const ColumnDefinition *> selection;
    for (const ColumnDefinition &column : m_columns) {
        if (column.isSelection()) {
            // Any running builder for the column is stopped even if no new one is started below.
            stopBuilder(column.identifier);
            selection.push_back(&column);
        }
    }
    if (selection.empty() || !m_file.isOpen())
        return;
    // Snapshots are taken here for all selection columns in one pass and line up by index with
    // selection; builders then read only their snapshot.
    std::vector<ValueSnapshot> snapshots = TakeValueSnapshots(photoPointers(), selection);
    for (std::size_t i = 0; i < selection.size(); ++i) {
        selection[i]->values->clear();
        m_builders.push_back(std::make_unique<ValueListBuilder>(
            selection[i]->identifier, selection[i]->values, std::move(snapshots[i])));
    }
}

std::vector<const DirectoryInfo *> Catalogue::photoPointers() const
{
    std::vector<const DirectoryInfo *> photos;
    // Pointers are borrowed from m_file's photos and are valid only while those photos exist.
    photos.reserve(m_file.photos().size());
    for (const auto &photo : m_file.photos())
        photos.push_back(photo.get());
    return photos;
}

void Catalogue::stopBuilder(std::uint8_t identifier)
{
    const auto old = std::find_if(m_builders.begin(), m_builders.end(),
                                  [&](const auto &b) { return b->identifier() == identifier; });
    if (old != m_builders.end()) {
        (*old)->requestStop();
        (*old)->join();
        m_builders.erase(old);
    }
}

void Catalogue::restartBuilder(const ColumnDefinition &column)
{
    stopBuilder(column.identifier);
    // A column that is not a selection, or a closed file, only gets its builder stopped.
    if (!column.isSelection() || !m_file.isOpen())
        return;
    column.values->clear();
    m_builders.push_back(std::make_unique<ValueListBuilder>(
        column.identifier, column.values, TakeValueSnapshot(photoPointers(), column)));
}

void Catalogue::stopBuilders()
{
    // All builders are asked to stop before any join, so they wind down together rather than one
    // after another.
    for (auto &builder : m_builders)
        builder->requestStop();
    for (auto &builder : m_builders)
        builder->join();
    m_builders.clear();
}

bool Catalogue::buildersFinished() const
{
    // True when there are no builders.
    return std::all_of(m_builders.begin(), m_builders.end(),
                       [](const auto &b) { return b->finished(); });
}

bool Catalogue::waitForBuilders(std::chrono::milliseconds perColumn) const
{
    bool all = true;
    for (const auto &builder : m_builders)
        all = builder->waitFor(perColumn) && all;
    return all;
}

} // namespace vmk
