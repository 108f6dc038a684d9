#pragma once
// The control library's status lists: the descriptions of an image column's values, one line per
// value of the column's image parameters ("val=" lines), in their order.

namespace qx::controls {

// The kind of a telephone register's number: 0 a telephone, 1 a fax.
inline constexpr const char* strake_lpszStatusTelFax = "telefon\nfaks";

// A client's contact person: 0 an ordinary one, 1 the basic one.
inline constexpr const char* strake_lpszStatusPodstawowy = " \nP";

// The image parameters of a client's bookkeeping form (0 unknown, 1 KPiR, 2 lump sum, 3 full
// ledger) and of its payroll form (0 none known, 1 small, 2 full).
inline constexpr const char* strake_lpszStatusPdmKsiegowosc = "cx=18\ncy=15\nval=0\n1\n2\n3";
inline constexpr const char* strake_lpszStatusPdmKadry = "cx=18\ncy=15\nval=0\n1\n2";

} // namespace qx::controls
