// vmk-jet-rows FILE TABLE: the rows of TABLE, every column in table order, as a stream on
// standard output (see src/catalogue/exchange/LegacyRows.h for its layout):
//
//   "VMKROWS1"
//   per row:  'R', uint32 field count, then per field: uint8 kind, uint32 declared length,
//             uint32 length, the bytes
//   at the end: 'E'; on failure instead: 'X', uint32 length, the message (exit status 1)
//
// Texts come as libmdb decodes them (UTF-8); Date/Time fields as "MM/DD/YYYY HH:MM:SS"; long
// binary fields whole, with the length their header declares beside the bytes actually stored.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <mdbtools.h>

namespace {

enum Kind : std::uint8_t { kNull = 0, kText = 1, kBinary = 2, kDateTime = 3 };

// Room for the longest memo libmdb decodes (64 K characters, up to 4 bytes each in UTF-8).
constexpr std::size_t kBindSize = 262144;
constexpr std::size_t kLongValueHeader = 12;

void Put(const void *data, std::size_t size)
{
    if (size != 0 && std::fwrite(data, 1, size, stdout) != size)
        std::exit(2);
}

void PutU32(std::uint32_t value)
{
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    Put(bytes, 4);
}

void PutField(Kind kind, std::uint32_t declared, const void *data, std::size_t size)
{
    Put(&kind, 1);
    PutU32(declared);
    PutU32(static_cast<std::uint32_t>(size));
    Put(data, size);
}

int Fail(const std::string &message)
{
    Put("X", 1);
    PutU32(static_cast<std::uint32_t>(message.size()));
    Put(message.data(), message.size());
    std::fflush(stdout);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vmk-jet-rows FILE TABLE\n");
        return 2;
    }
    Put("VMKROWS1", 8);
    MdbHandle *mdb = mdb_open(argv[1], MDB_NOFLAGS);
    if (mdb == nullptr)
        return Fail("the file is not a Jet database");
    mdb_set_bind_size(mdb, kBindSize);
    mdb_set_date_fmt(mdb, "%m/%d/%Y %H:%M:%S");
    if (mdb_read_catalog(mdb, MDB_TABLE) == nullptr) {
        mdb_close(mdb);
        return Fail("the database has no catalogue of tables");
    }
    MdbTableDef *table = mdb_read_table_by_name(mdb, argv[2], MDB_TABLE);
    if (table == nullptr) {
        mdb_close(mdb);
        return Fail(std::string("the database has no table ") + argv[2]);
    }
    mdb_read_columns(table);
    mdb_rewind_table(table);
    const unsigned count = table->num_cols;
    std::vector<std::vector<char>> buffers(count, std::vector<char>(kBindSize + 1));
    std::vector<int> lengths(count, 0);
    for (unsigned i = 0; i < count; ++i)
        mdb_bind_column(table, static_cast<int>(i + 1), buffers[i].data(), &lengths[i]);
    while (mdb_fetch_row(table)) {
        Put("R", 1);
        PutU32(count);
        for (unsigned i = 0; i < count; ++i) {
            auto *column = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
            const int length = lengths[i];
            if (length <= 0) {
                PutField(kNull, 0, nullptr, 0);
                continue;
            }
            if (column->col_type == MDB_OLE) {
                // The bind buffer holds the long-value header; the read overwrites it.
                unsigned char header[kLongValueHeader] = {};
                std::memcpy(
                    header, buffers[i].data(),
                    std::min<std::size_t>(kLongValueHeader, static_cast<std::size_t>(length)));
                const std::uint32_t declared = (header[0] | header[1] << 8 | header[2] << 16);
                std::size_t size = 0;
                void *bytes = mdb_ole_read_full(mdb, column, &size);
                PutField(kBinary, declared, bytes, bytes != nullptr ? size : 0);
                std::free(bytes);
                continue;
            }
            const std::size_t size = std::strlen(buffers[i].data());
            PutField(column->col_type == MDB_DATETIME ? kDateTime : kText,
                     static_cast<std::uint32_t>(size), buffers[i].data(), size);
        }
    }
    Put("E", 1);
    mdb_free_tabledef(table);
    mdb_close(mdb);
    return std::fflush(stdout) == 0 ? 0 : 2;
}
