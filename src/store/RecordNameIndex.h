#pragma once

// Records by name, for finding one by name. A name that is already taken (a damaged or old file
// may hold it twice) waits among the shadowed and takes over when the first holder goes.
//
// The table is open addressing with linear probing over (hash, record) pairs: loading a million
// records then costs one fetch of a slot each, where a node-based map allocated a node and
// fetched a bucket and a node. The names themselves stay in the records.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vmk {

class DirectoryInfo;

class RecordNameIndex
{
public:
    // Room for count names without growing.
    void reserve(std::size_t count);
    void clear();

    // Indexes the record under its current name.
    void insert(DirectoryInfo *record);
    // Indexes the records in order, as insert one by one would; the slots of the next few are
    // fetched while one is placed, which makes loading a million names about as fast as
    // reading them.
    void insertAll(std::span<DirectoryInfo *const> records);
    // Takes the record out (it must still have the name it was inserted under); the first
    // shadowed record of that name, in insertion order, takes its place.
    void erase(DirectoryInfo *record);
    DirectoryInfo *find(std::string_view name) const;

    std::size_t size() const { return m_count; }

private:
    struct Slot
    {
        std::uint64_t hash = 0;
        DirectoryInfo *record = nullptr; // nullptr: empty
    };

    static std::uint64_t hashOf(std::string_view name);
    std::size_t slotOf(std::string_view name, std::uint64_t hash) const; // found or empty
    void insertHashed(DirectoryInfo *record, std::uint64_t hash);
    void place(std::uint64_t hash, DirectoryInfo *record); // a name not in the table
    void grow(std::size_t capacity);
    void removeAt(std::size_t at);

    std::vector<Slot>
        m_slots; // a power of two, at most three quarters full; empty until the first insert
    std::size_t m_count = 0;
    std::vector<DirectoryInfo *> m_shadowed;
};

} // namespace vmk
