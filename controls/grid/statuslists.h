#pragma once
// The control library's status lists: the descriptions of an image column's values, one line per
// value of the column's image parameters ("val=" lines), in their order.

namespace qx::controls {

// The kind of a telephone register's number: 0 a telephone, 1 a fax.
inline constexpr const char* strake_lpszStatusTelFax = "telefon\nfaks";

} // namespace qx::controls
