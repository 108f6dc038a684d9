#pragma once
// The controls of the archive settings' pages (location, compression, protection) and of the
// restore of one database by id, and their limits: the single-database archive sheet and the
// complex backup wizard show the same settings with the same controls.

namespace qx::login::archivecontrols {

// Location
inline constexpr int IDC_ARCHIVE_FOLDER = 1006;
inline constexpr int IDC_WORK_FOLDER = 1007;
inline constexpr int IDC_NAME_DATABASE = 11048;
inline constexpr int IDC_NAME_DATED = 11047;
inline constexpr int IDC_NAME_TYPED = 11049;
inline constexpr int IDC_NAME = 11050;
inline constexpr int IDC_OVERWRITE = 11051;
// Compression
inline constexpr int IDC_COMPRESS = 1058;
inline constexpr int IDC_SPLIT_LABEL = 11053;
inline constexpr int IDC_SIZE_LISTED = 11059;
inline constexpr int IDC_SIZE_LIST = 11058;
inline constexpr int IDC_SIZE_TYPED = 11060;
inline constexpr int IDC_SIZE_MB = 11001;
inline constexpr int IDC_SIZE_SPIN = 11061;
// Protection
inline constexpr int IDC_PROTECT = 11055;
inline constexpr int IDC_PWD_USER = 11043;
inline constexpr int IDC_PWD_HEAD = 11044;
inline constexpr int IDC_PWD_TYPED = 11045;
inline constexpr int IDC_PASSWORD = 11000;
// Restore of one database ("Folder roboczy" is IDC_WORK_FOLDER)
inline constexpr int IDC_RESTORED_DATABASE = 11062;
inline constexpr int IDC_ARCHIVE_FILE = 11068;
inline constexpr int IDC_ARCHIVE_PASSWORD = 11063;
// The progress of a backup or restore
inline constexpr int IDC_COMPANY = 4009;
inline constexpr int IDC_ABORT = 11046;

// The largest part size that can be typed, in megabytes, and the longest archive password.
inline constexpr int kMaxMegabytes = 32767;
inline constexpr int kMaxPassword = 100;

} // namespace qx::login::archivecontrols
