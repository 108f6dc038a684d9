#pragma once
// Dates in the XML date-time form that the web-service clients exchange.

#include "controls/core/export.h"
#include "platform/com/oledatetime.h"

#include <string>
#include <string_view>

namespace qx::controls {

// Reads the date from fixed places, "YYYY-MM-DD", and from a text of at least 19 characters the
// time too, "YYYY-MM-DDThh:mm:ss"; the characters between the numbers are not looked at, and what
// follows the seconds (a fraction, a zone) is dropped: the clock time stands as written. Each number
// is read as atoi reads it. False for a text shorter than ten characters (`out` unchanged) and for an
// impossible date or time (`out` then invalid).
QV_EXPORT bool ParseDateTimeXML(com::OleDateTime& out, std::string_view text);
// The date at midnight, always written with the offset +01:00, whatever the date's time, zone and
// season: "2024-07-05T00:00:00+01:00". An empty text for a date that is not valid.
QV_EXPORT std::string FormatDateTimeXML(const com::OleDateTime& date);
// "2024-03-05"; an empty text for a date that is not valid.
QV_EXPORT std::string FormatShortDateTimeXML(const com::OleDateTime& date);

} // namespace qx::controls
