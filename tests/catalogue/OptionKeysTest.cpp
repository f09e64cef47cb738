/*
 * Checks the option key table from OptionKeys() against the catalogue. A new database must store
 * exactly the keys that have a creation value, in table order, and reading an option that is
 * absent or held under another kind gives the key's missing value, through IntOption, TextOption
 * and the catalogue getters alike. CreatedKeys picks the keys with a creation value out of the
 * table, in order. Names are also checked to be unique through FindOptionKey and to be shorter
 * than the stored name field.
 */
#include "catalogue/OptionKeys.h"

#include "CatalogueTestSupport.h"
#include "catalogue/Defaults.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

using test::CatalogueFixture;

// Keeps the table's order, which the new-database test compares entry by entry with the stored
// order.
std::vector<const OptionKey *> CreatedKeys()
{
    std::vector<const OptionKey *> keys;
    for (const OptionKey &key : OptionKeys()) {
        if (key.created)
            keys.push_back(&key);
    }
    return keys;
}

TEST(OptionKeysTest, NewDatabaseHoldsTheCreationDefaultsInTableOrder)
{
    CatalogueFixture f; // settings empty: every value comes from the table
    ASSERT_TRUE(f.catalogue.create(f.path)) << f.catalogue.lastError();
    f.catalogue.close();
    ASSERT_TRUE(f.catalogue.open(f.path)) << f.catalogue.lastError();

    const std::vector<const OptionKey *> created = CreatedKeys();
    const std::vector<DatabaseOption> &stored = f.catalogue.options().all();
    // Equal sizes mean no key without a creation value was written and none with one is missing.
    ASSERT_EQ(stored.size(), created.size());
    for (std::size_t i = 0; i < created.size(); ++i) {
        const OptionKey &key = *created[i];
        SCOPED_TRACE(std::string(key.name));
        EXPECT_EQ(stored[i].name, key.name);
        EXPECT_EQ(stored[i].kind, key.kind);
        if (key.kind == OptionKind::Integer)
            EXPECT_EQ(stored[i].integer, key.created->integer);
        else
            EXPECT_EQ(stored[i].text, key.created->text);
    }
}

TEST(OptionKeysTest, DatabaseWithoutOptionsReadsTheMissingValues)
{
    CatalogueFixture f;
    ASSERT_TRUE(f.file.VMK_OpenDatabase(f.path, true));
    f.file.VMK_CloseDatabase();
    ASSERT_TRUE(f.catalogue.open(f.path)) << f.catalogue.lastError();
    ASSERT_TRUE(f.catalogue.options().all().empty());

    // An option held under the wrong kind reads as missing too.
    DatabaseOptions wrongKinds;
    for (const OptionKey &key : OptionKeys()) {
        DatabaseOption option;
        option.name = std::string(key.name);
        // Each option is stored under a kind other than its key's: text keys as integers, integer
        // and array keys as text.
        option.kind = key.kind == OptionKind::Text ? OptionKind::Integer : OptionKind::Text;
        option.integer = 99;
        option.text = "99";
        wrongKinds.set(option);
    }

    for (const OptionKey &key : OptionKeys()) {
        SCOPED_TRACE(std::string(key.name));
        const DatabaseOptions &none = f.catalogue.options();
        switch (key.kind) {
        case OptionKind::Integer:
            // Both the empty option list and the wrongly kinded one must fall back to the key's
            // missing value.
            EXPECT_EQ(IntOption(none, key), key.missing.integer);
            EXPECT_EQ(IntOption(wrongKinds, key), key.missing.integer);
            EXPECT_EQ(f.catalogue.GetIntOption(key.name, key.missing.integer), key.missing.integer);
            break;
        case OptionKind::Text:
            EXPECT_EQ(TextOption(none, key), key.missing.text);
            EXPECT_EQ(TextOption(wrongKinds, key), key.missing.text);
            EXPECT_EQ(f.catalogue.GetTextOption(key.name, key.missing.text), key.missing.text);
            break;
        // Array keys have no single missing value; every entry of the returned array is the key's
        // missing integer.
        case OptionKind::Array: {
            OptionArray expected;
            expected.fill(key.missing.integer);
            EXPECT_EQ(f.catalogue.GetArrayOption(key.name, key.missing.integer), expected);
            break;
        }
        }
        // Every known integer or text option is mirrored into the settings; arrays never are.
        EXPECT_EQ(IsMirroredOptionName(key.name), key.kind != OptionKind::Array);
    }
}

TEST(OptionKeysTest, NamesAreUniqueAndFitTheStoredField)
{
    for (const OptionKey &key : OptionKeys()) {
        SCOPED_TRACE(std::string(key.name));
        // Getting this very entry back means that no earlier entry has the same name.
        EXPECT_EQ(FindOptionKey(key.name), &key);
        EXPECT_LT(key.name.size(), kOptionNameBytes);
        // A new database therefore never holds an array option.
        EXPECT_TRUE(!key.created || key.kind != OptionKind::Array);
    }
}

} // namespace
} // namespace vmk
