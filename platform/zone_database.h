#pragma once

#include "platform/services.h"

#include <QByteArray>
#include <QTimeZone>

#include <map>
#include <string>

namespace uhr {

// The machine's zone database through QTimeZone. Each zone is opened once; a zone the database
// lacks is remembered as such.
class ZoneDatabase final : public TimeZones {
public:
    // The system's local zone, asked again at every look-up, so a zone changed while the
    // program runs is followed.
    ZoneDatabase() = default;
    // A fixed local zone (an IANA id).
    explicit ZoneDatabase(const QByteArray& localZone);

    [[nodiscard]] std::optional<Offset> offsetAt(std::string_view zoneId,
                                                 std::int64_t moment) override;
    [[nodiscard]] std::optional<Offset> localOffsetAt(std::int64_t moment) override;

private:
    std::map<std::string, QTimeZone, std::less<>> zones_;
    std::optional<QTimeZone> local_;
};

} // namespace uhr
