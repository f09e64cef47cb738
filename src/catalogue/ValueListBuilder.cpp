#include "catalogue/ValueListBuilder.h"

#include "catalogue/PhotoValues.h"
#include "store/BlockFile.h"
#include "store/DirectoryInfo.h"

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

ValueSnapshot TakeValueSnapshot(std::span<const DirectoryInfo *const> photos,
                                const ColumnDefinition &column)
{
    ValueSnapshot snapshot;
    snapshot.twoField = column.isTwoField();
    snapshot.values.reserve(photos.size());
    const std::string name = column.attributeName();
    for (const DirectoryInfo *photo : photos) {
        if (const Attribute *attribute = photo->findAttribute(name);
            attribute != nullptr && !attribute->value.empty())
            snapshot.values.push_back(attribute->value);
    }
    return snapshot;
}

void BuildSingleFieldList(const ValueSnapshot &snapshot, SelectionList &list, std::stop_token stop)
{
    for (const auto &value : snapshot.values) {
        if (stop.stop_requested())
            return;
        list.addAll(DecodeSingleList(value));
    }
}

void BuildTwoFieldList(const ValueSnapshot &snapshot, SelectionList &list, std::stop_token stop)
{
    std::vector<std::string> entries;
    for (const auto &value : snapshot.values) {
        if (stop.stop_requested())
            return;
        entries.clear();
        for (auto &[field1, field2] : DecodePairList(value))
            entries.push_back(field1 + "\n" + field2);
        list.addAll(entries);
    }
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
        done->store(true);
    })
{ }

bool ValueListBuilder::finished() const
{
    return m_done->load();
}

} // namespace vmk
