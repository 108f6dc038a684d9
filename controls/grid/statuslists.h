#pragma once
// The control library's status lists: the descriptions of an image column's values, one line per
// value of the column's image parameters ("val=" lines), in their order.

#include <cstdint>

namespace qx::controls {

// The kind of a telephone register's number: 0 a telephone, 1 a fax.
inline constexpr const char* strake_lpszStatusTelFax = "telefon\nfaks";

// The image list of a column that takes no picture strip from the host's skin: its cells show the
// descriptions of their values.
inline constexpr std::int32_t kNoSkinImages = -1;

} // namespace qx::controls
