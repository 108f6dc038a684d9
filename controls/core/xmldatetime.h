#pragma once
// Dates in the XML date-time form that the web-service clients exchange.

#include "controls/core/export.h"
#include "platform/com/oledatetime.h"

#include <string>
#include <string_view>

namespace qx::controls {

// Reads "YYYY-MM-DD" or "YYYY-MM-DDThh:mm:ss", optionally with a fraction of a second, and with a
// zone ("Z", "+02:00"), which is dropped: the clock time stands as written. False for a text shorter
// than ten characters (`out` unchanged) and for any other text that is not such a date, or names an
// impossible one (`out` then invalid).
QV_EXPORT bool ParseDateTimeXML(com::OleDateTime& out, std::string_view text);
// The date at midnight with the offset of the local time zone on that day: "2024-03-05T00:00:00+01:00",
// "2024-07-05T00:00:00+02:00". An empty text for a date that is not valid.
QV_EXPORT std::string FormatDateTimeXML(const com::OleDateTime& date);
// "2024-03-05"; an empty text for a date that is not valid.
QV_EXPORT std::string FormatShortDateTimeXML(const com::OleDateTime& date);

} // namespace qx::controls
