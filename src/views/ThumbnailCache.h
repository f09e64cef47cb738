#pragma once

// The decoded thumbnails the list and the grid draw, keyed by the photo's serial number, so a
// re-sort or a deleted row never shows one photo's picture in another photo's place. It holds
// several screenfuls, least recently wanted out first. Pictures are decoded elsewhere (a
// background thread): request() names the photos still to load and gives each pending load a
// ticket; a result is taken only with the ticket of the load still pending, so a picture decoded
// before the photo was edited or the cache emptied is dropped. Lookups change nothing, so painting
// can use them freely. Used on the user-interface thread only.

#include <cstddef>
#include <cstdint>
#include <list>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vmk {

template<typename Picture> class ThumbnailCache
{
public:
    explicit ThumbnailCache(std::size_t capacity)
        : m_capacity(capacity > 0 ? capacity : 1)
    { }

    // The picture of a photo, or nullptr while it is not loaded.
    const Picture *find(std::uint32_t serial) const
    {
        const auto found = m_entries.find(serial);
        return found == m_entries.end() ? nullptr : &found->second->second;
    }

    // Marks the wanted photos (in order of need) as most recently used and gives those that are
    // neither loaded nor on their way; those become pending.
    std::vector<std::uint32_t> request(std::span<const std::uint32_t> wanted)
    {
        std::vector<std::uint32_t> missing;
        // Back to front, so the first wanted photo ends most recently used.
        for (auto it = wanted.rbegin(); it != wanted.rend(); ++it) {
            if (const auto found = m_entries.find(*it); found != m_entries.end())
                m_order.splice(m_order.begin(), m_order, found->second);
        }
        for (std::uint32_t serial : wanted) {
            if (m_entries.count(serial) != 0 || m_pending.count(serial) != 0)
                continue;
            m_pending.emplace(serial, ++m_lastTicket);
            missing.push_back(serial);
        }
        return missing;
    }

    // The ticket of a pending load (0 when none is pending).
    std::uint64_t ticket(std::uint32_t serial) const
    {
        const auto found = m_pending.find(serial);
        return found == m_pending.end() ? 0 : found->second;
    }

    // A loaded picture; false (and dropped) when its load is no longer the pending one.
    bool deliver(std::uint32_t serial, std::uint64_t ticket, Picture picture)
    {
        const auto pending = m_pending.find(serial);
        if (pending == m_pending.end() || pending->second != ticket)
            return false;
        m_pending.erase(pending);
        m_order.emplace_front(serial, std::move(picture));
        m_entries[serial] = m_order.begin();
        while (m_order.size() > m_capacity) {
            m_entries.erase(m_order.back().first);
            m_order.pop_back();
        }
        return true;
    }

    // A load that will not deliver (dropped from the queue): the photo may be asked for again.
    void abandon(std::uint32_t serial) { m_pending.erase(serial); }

    // The photo's picture changed or the photo is gone.
    void forget(std::uint32_t serial)
    {
        if (const auto found = m_entries.find(serial); found != m_entries.end()) {
            m_order.erase(found->second);
            m_entries.erase(found);
        }
        m_pending.erase(serial);
    }

    // Everything goes, and loads under way are refused when they arrive.
    void clear()
    {
        m_entries.clear();
        m_order.clear();
        m_pending.clear();
    }

    std::size_t size() const { return m_order.size(); }
    std::size_t capacity() const { return m_capacity; }
    bool pending(std::uint32_t serial) const { return m_pending.count(serial) != 0; }

private:
    using Entry = std::pair<std::uint32_t, Picture>;
    std::size_t m_capacity;
    std::list<Entry> m_order; // most recently wanted first
    std::unordered_map<std::uint32_t, typename std::list<Entry>::iterator> m_entries;
    std::unordered_map<std::uint32_t, std::uint64_t> m_pending; // serial -> ticket
    std::uint64_t m_lastTicket = 0;
};

} // namespace vmk
