#include "catalogue/ValueListBuilder.h"

#include "catalogue/PhotoValues.h"
#include "platform/Text.h"
#include "store/BlockFile.h"
#include "store/DirectoryInfo.h"

#include <algorithm>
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
    const std::size_t length = std::min<std::size_t>(value.size(), 0xFFFF);
    const std::uint8_t prefix[2] = {static_cast<std::uint8_t>(length),
                                    static_cast<std::uint8_t>(length >> 8)};
    m_bytes.insert(m_bytes.end(), prefix, prefix + 2);
    m_bytes.insert(m_bytes.end(), value.begin(),
                   value.begin() + static_cast<std::ptrdiff_t>(length));
    ++m_count;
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
    std::vector<const DirectoryInfo *> lastPhoto(columns.size(), nullptr); // the photo added last
    std::array<int, 256> slotOf;
    slotOf.fill(-1);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        snapshots[i].twoField = columns[i]->isTwoField();
        slotOf[columns[i]->identifier] = static_cast<int>(i);
    }
    // The buffers are sized from the first photos' values, so that they are seldom copied
    // while they grow (up to a bound: a guess is not worth an allocation that may fail).
    constexpr std::size_t kSample = 4096;
    constexpr std::size_t kMostReserved = std::size_t{256} << 20;
    // One walk over the records and their attributes: the records are scattered in memory, so
    // a walk per column would fetch them again for every column.
    for (std::size_t p = 0; p < photos.size(); ++p) {
        const DirectoryInfo *photo = photos[p];
        if (p == kSample) {
            for (ValueSnapshot &snapshot : snapshots)
                snapshot.reserve(std::min(
                    kMostReserved, snapshot.byteSize() * photos.size() / kSample * 9 / 8 + 4096));
        }
        for (const Attribute &attribute : photo->attributes) {
            if (attribute.name.size() != 2 || attribute.name[0] != '$' || attribute.value.empty())
                continue;
            const int slot = slotOf[static_cast<std::uint8_t>(attribute.name[1])];
            // The first attribute of a name is the one a lookup by name finds.
            if (slot >= 0 && lastPhoto[static_cast<std::size_t>(slot)] != photo) {
                snapshots[static_cast<std::size_t>(slot)].add(attribute.value);
                lastPhoto[static_cast<std::size_t>(slot)] = photo;
            }
        }
    }
    return snapshots;
}

namespace {

// Appends the entries of every value: an item, or field 1, a newline and field 2.
void BuildList(const ValueSnapshot &snapshot, SelectionList &list, std::stop_token stop)
{
    std::vector<std::string> entries;
    std::size_t used = 0;
    // About one entry per value at most in the usual case; more items grow the table as needed.
    list.reserve(snapshot.size());
    snapshot.forEach([&](std::span<const std::uint8_t> value) {
        if (stop.stop_requested())
            return false;
        used = 0;
        ForEachListItem(
            value, snapshot.twoField, [&](std::string_view first, std::string_view second) {
                if (used == entries.size())
                    entries.emplace_back();
                std::string &entry = entries[used++];
                entry = IsValidUtf8(first) ? first : DecodeStoredText(first);
                if (snapshot.twoField) {
                    entry += '\n';
                    entry += IsValidUtf8(second) ? std::string(second) : DecodeStoredText(second);
                }
            });
        list.addAll(std::span(entries).first(used));
        return true;
    });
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
