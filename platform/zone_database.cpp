/*
 * Looks up a zone's UTC offset at a moment and the time of its next change, keeping each QTimeZone
 * by id for later calls.
 */
#include "platform/zone_database.h"

#include <QDateTime>

namespace uhr {

namespace {

std::optional<TimeZones::Offset> OffsetOf(const QTimeZone& zone, std::int64_t moment) {
    if (!zone.isValid()) {
        return std::nullopt;
    }
    const QDateTime at = QDateTime::fromSecsSinceEpoch(moment, Qt::UTC);
    TimeZones::Offset offset{zone.offsetFromUtc(at), std::nullopt};
    const QTimeZone::OffsetData next = zone.nextTransition(at);
    // A zone with no later transition gives an invalid time, and changesAt then stays empty.
    if (next.atUtc.isValid()) {
        offset.changesAt = next.atUtc.toSecsSinceEpoch();
    }
    return offset;
}

} // namespace

std::optional<TimeZones::Offset> ZoneDatabase::offsetAt(std::string_view zoneId,
                                                        std::int64_t moment) {
    auto found = zones_.find(zoneId);
    if (found == zones_.end()) {
        const QByteArray id(zoneId.data(), static_cast<qsizetype>(zoneId.size()));
        // An unknown id is stored too, as an invalid zone, so repeated calls return nullopt
        // without building it again.
        found = zones_.emplace(std::string(zoneId), QTimeZone(id)).first;
    }
    return OffsetOf(found->second, moment);
}

} // namespace uhr
