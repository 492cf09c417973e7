#pragma once

#include "platform/services.h"

#include <QTimeZone>

#include <map>
#include <string>

namespace uhr {

// The machine's zone database through QTimeZone. Each zone is opened once; a zone the database
// lacks is remembered as such.
class ZoneDatabase final : public TimeZones {
public:
    [[nodiscard]] std::optional<Offset> offsetAt(std::string_view zoneId,
                                                 std::int64_t moment) override;

private:
    std::map<std::string, QTimeZone, std::less<>> zones_;
};

} // namespace uhr
