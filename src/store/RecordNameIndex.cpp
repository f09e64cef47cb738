/*
 * Maps record names to DirectoryInfo pointers with an open-addressed, linearly probed table whose
 * size is zero or a power of two and which is kept at most three quarters full. Each slot stores
 * the full hash beside the pointer, so growing moves entries without hashing names again. A record
 * whose name is already present goes to m_shadowed instead of the table; find returns the one in
 * the table, and erasing that one promotes a shadowed record of the same name. A record's name
 * must not change while it is indexed, since erase finds it by name.
 */
#include "store/RecordNameIndex.h"

#include "store/DirectoryInfo.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

namespace vmk {

namespace {

// Minimum table size, itself a power of two so that hash & mask picks a slot.
constexpr std::size_t kSmallestTable = 16;

} // namespace

std::uint64_t RecordNameIndex::hashOf(std::string_view name)
{
    return std::hash<std::string_view>{}(name);
}

void RecordNameIndex::reserve(std::size_t count)
{
    // Sizes for count at three quarters load with slack: count 12 gives 12 / 3 * 4 + 4 = 20,
    // rounded up to 32.
    const std::size_t wanted = std::bit_ceil(std::max(kSmallestTable, count / 3 * 4 + 4));
    if (wanted > m_slots.size())
        grow(wanted);
}

void RecordNameIndex::clear()
{
    m_slots = {};
    m_count = 0;
    m_shadowed = {};
}

std::size_t RecordNameIndex::slotOf(std::string_view name, std::uint64_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    // Ends on the matching slot or the first empty one; an empty slot always exists because the
    // load stays at most three quarters. Callers must ensure the table is not empty, as the mask
    // would wrap.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot &slot = m_slots[at];
        if (slot.record == nullptr || (slot.hash == hash && slot.record->name == name))
            return at;
    }
}

void RecordNameIndex::place(std::uint64_t hash, DirectoryInfo *record)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = hash & mask;
    // No name comparison here: grow only moves entries that are already distinct.
    while (m_slots[at].record != nullptr)
        at = (at + 1) & mask;
    m_slots[at] = {hash, record};
}

void RecordNameIndex::grow(std::size_t capacity)
{
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(capacity));
    for (const Slot &slot : old) {
        if (slot.record != nullptr)
            place(slot.hash, slot.record);
    }
}

void RecordNameIndex::insert(DirectoryInfo *record)
{
    insertHashed(record, hashOf(record->name));
}

void RecordNameIndex::insertHashed(DirectoryInfo *record, std::uint64_t hash)
{
    // Grows before probing so the probe always has an empty slot to stop on; the first insert into
    // an empty index allocates 16 slots.
    if ((m_count + 1) * 4 > m_slots.size() * 3)
        grow(std::max(kSmallestTable, m_slots.size() * 2));
    Slot &slot = m_slots[slotOf(record->name, hash)];
    if (slot.record != nullptr) {
        m_shadowed.push_back(record);
        return;
    }
    slot = {hash, record};
    ++m_count;
}

void RecordNameIndex::insertAll(std::span<DirectoryInfo *const> records)
{
    // Reserving once means no insert below grows the table, so the prefetched slot addresses stay
    // in range.
    reserve(m_count + records.size());
    constexpr std::size_t kAhead = 8;
    std::uint64_t hashes[kAhead];
    const auto fetch = [&](std::size_t i) {
        const std::uint64_t hash = hashOf(records[i]->name);
        hashes[i % kAhead] = hash;
        __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
    };
    for (std::size_t i = 0; i < std::min(kAhead, records.size()); ++i)
        fetch(i);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Read before fetch(i + kAhead) overwrites the same ring entry, i % kAhead.
        const std::uint64_t hash = hashes[i % kAhead];
        if (i + kAhead < records.size())
            fetch(i + kAhead);
        insertHashed(records[i], hash);
    }
}

void RecordNameIndex::erase(DirectoryInfo *record)
{
    if (m_slots.empty())
        return;
    const std::uint64_t hash = hashOf(record->name);
    const std::size_t at = slotOf(record->name, hash);
    // Either the slot is empty or it holds another record of this name, so the record can only be
    // shadowed; erasing a pointer not in m_shadowed changes nothing.
    if (m_slots[at].record != record) {
        std::erase(m_shadowed, record);
        return;
    }
    const auto next = std::find_if(m_shadowed.begin(), m_shadowed.end(),
                                   [&](const DirectoryInfo *r) { return r->name == record->name; });
    if (next != m_shadowed.end()) {
        // Same name means same hash, so the stored hash stays valid.
        m_slots[at].record = *next;
        m_shadowed.erase(next);
        return;
    }
    removeAt(at);
}

// Linear probing without tombstones: the entries after the freed slot, up to the next empty
// one, move back into it where their own probe sequence allows, so every lookup still meets
// its entry before an empty slot.
void RecordNameIndex::removeAt(std::size_t at)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t hole = at;
    for (std::size_t next = (hole + 1) & mask; m_slots[next].record != nullptr;
         next = (next + 1) & mask) {
        const std::size_t home = m_slots[next].hash & mask;
        // The entry may fill the hole when its home does not lie in (hole, next], cyclically.
        const bool homeAfterHole = ((next - home) & mask) < ((next - hole) & mask);
        if (!homeAfterHole) {
            m_slots[hole] = m_slots[next];
            hole = next;
        }
    }
    m_slots[hole] = {};
    --m_count;
}

DirectoryInfo *RecordNameIndex::find(std::string_view name) const
{
    if (m_slots.empty())
        return nullptr;
    // An empty slot yields nullptr.
    return m_slots[slotOf(name, hashOf(name))].record;
}

} // namespace vmk
