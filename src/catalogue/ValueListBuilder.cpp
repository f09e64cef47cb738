#include "catalogue/ValueListBuilder.h"

#include "catalogue/PhotoValues.h"
#include "platform/Text.h"
#include "store/BlockFile.h"
#include "store/DirectoryInfo.h"

#include <array>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace vmk {

namespace {

void LowestPriority()
{
#if defined(__linux__)
    sched_param parameter{};
    parameter.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &parameter); // best effort
#endif
}

} // namespace

void ValueSnapshot::add(std::span<const std::uint8_t> value)
{
    values.emplace_back(bytes.size(), value.size());
    bytes.insert(bytes.end(), value.begin(), value.end());
}

ValueSnapshot TakeValueSnapshot(std::span<const DirectoryInfo *const> photos,
                                const ColumnDefinition &column)
{
    const ColumnDefinition *one[] = {&column};
    return std::move(TakeValueSnapshots(photos, one).front());
}

std::vector<ValueSnapshot> TakeValueSnapshots(std::span<const DirectoryInfo *const> photos,
                                              std::span<const ColumnDefinition *const> columns)
{
    std::vector<ValueSnapshot> snapshots(columns.size());
    std::array<int, 256> slotOf;
    slotOf.fill(-1);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        snapshots[i].twoField = columns[i]->isTwoField();
        snapshots[i].values.reserve(photos.size());
        slotOf[columns[i]->identifier] = static_cast<int>(i);
    }
    // One walk over the records and their attributes: the records are scattered in memory, so
    // a walk per column would fetch them again for every column.
    for (const DirectoryInfo *photo : photos) {
        for (const Attribute &attribute : photo->attributes) {
            if (attribute.name.size() != 2 || attribute.name[0] != '$' || attribute.value.empty())
                continue;
            const int slot = slotOf[static_cast<std::uint8_t>(attribute.name[1])];
            // The first attribute of a name is the one a lookup by name finds.
            if (slot >= 0
                && (snapshots[slot].values.empty() || snapshots[slot].lastPhoto != photo)) {
                snapshots[slot].add(attribute.value);
                snapshots[slot].lastPhoto = photo;
            }
        }
    }
    for (ValueSnapshot &snapshot : snapshots)
        snapshot.lastPhoto = nullptr;
    return snapshots;
}

namespace {

// Appends the entries of every value: an item, or field 1, a newline and field 2.
void BuildList(const ValueSnapshot &snapshot, SelectionList &list, std::stop_token stop)
{
    std::vector<std::string> entries;
    std::size_t used = 0;
    // About one entry per value at most in the usual case; more items grow the table as needed.
    list.reserve(snapshot.values.size());
    for (std::size_t i = 0; i < snapshot.values.size(); ++i) {
        if (stop.stop_requested())
            return;
        used = 0;
        ForEachListItem(snapshot.value(i), snapshot.twoField,
                        [&](std::string_view first, std::string_view second) {
                            if (used == entries.size())
                                entries.emplace_back();
                            std::string &entry = entries[used++];
                            entry = IsValidUtf8(first) ? first : DecodeStoredText(first);
                            if (snapshot.twoField) {
                                entry += '\n';
                                entry += IsValidUtf8(second) ? std::string(second)
                                                             : DecodeStoredText(second);
                            }
                        });
        list.addAll(std::span(entries).first(used));
    }
}

} // namespace

void BuildSingleFieldList(const ValueSnapshot &snapshot, SelectionList &list, std::stop_token stop)
{
    BuildList(snapshot, list, stop);
}

void BuildTwoFieldList(const ValueSnapshot &snapshot, SelectionList &list, std::stop_token stop)
{
    BuildList(snapshot, list, stop);
}

ValueListBuilder::ValueListBuilder(std::uint8_t identifier, std::shared_ptr<SelectionList> list,
                                   ValueSnapshot snapshot)
    : m_identifier(identifier)
    , m_thread([list = std::move(list), snapshot = std::move(snapshot),
                done = m_done](std::stop_token stop) {
        LowestPriority();
        if (snapshot.twoField)
            BuildTwoFieldList(snapshot, *list, stop);
        else
            BuildSingleFieldList(snapshot, *list, stop);
        const std::lock_guard lock(done->mutex);
        done->done = true;
        done->finished.notify_all();
    })
{ }

bool ValueListBuilder::finished() const
{
    const std::lock_guard lock(m_done->mutex);
    return m_done->done;
}

bool ValueListBuilder::waitFor(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_done->mutex);
    return m_done->finished.wait_for(lock, timeout, [this] { return m_done->done; });
}

} // namespace vmk
