/*
 * Gives the numeric constants of ADO as unscoped enums over a fixed 32-bit type, with no logic of
 * their own. An enumerator converts to an integer without a cast, but turning a number back into
 * its enum needs one. Some sets hold single choices, others hold bits meant to be combined with |.
 * Because the enumerators land directly in the namespace, a name can be used only once across all
 * the sets.
 */
#pragma once
// The enumerations of the data-access layer at their ADO values: callers store, compare and pass them
// as numbers (cursor types in settings, field types in saved structures, attributes in definitions).

#include <cstdint>

namespace qx::ado {

enum CursorTypeEnum : std::int32_t {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3,
};

enum LockTypeEnum : std::int32_t {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4,
};

enum CursorLocationEnum : std::int32_t {
    adUseNone = 1,
    adUseServer = 2,
    adUseClient = 3,
};

// The closed state is zero, so compare with == to detect it; a test with & can only find the
// nonzero states.
enum ObjectStateEnum : std::int32_t {
    adStateClosed = 0,
    adStateOpen = 1,
    adStateConnecting = 2,
    adStateExecuting = 4,
    adStateFetching = 8,
};

enum CommandTypeEnum : std::int32_t {
    adCmdUnspecified = -1,
    adCmdText = 1,
    adCmdTable = 2,
    adCmdStoredProc = 4,
    adCmdUnknown = 8,
    adCmdFile = 256,
    adCmdTableDirect = 512,
};

// The option bits 0x10 to 0x80 do not overlap the positive CommandTypeEnum values, so one number
// can carry both: adCmdText | adExecuteNoRecords is 0x81.
enum ExecuteOptionEnum : std::int32_t {
    adOptionUnspecified = -1,
    adAsyncExecute = 0x10,
    adAsyncFetch = 0x20,
    adAsyncFetchNonBlocking = 0x40,
    adExecuteNoRecords = 0x80,
};

enum ParameterDirectionEnum : std::int32_t {
    adParamUnknown = 0,
    adParamInput = 1,
    adParamOutput = 2,
    adParamInputOutput = 3,
    adParamReturnValue = 4,
};

// The numbers have gaps (nothing at 1 or 15, for example), so they cannot serve as a dense array
// index.
enum DataTypeEnum : std::int32_t {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adIDispatch = 9,
    adError = 10,
    adBoolean = 11,
    adVariant = 12,
    adIUnknown = 13,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adBigInt = 20,
    adUnsignedBigInt = 21,
    adFileTime = 64,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adUserDefined = 132,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adChapter = 136,
    adPropVariant = 138,
    adVarNumeric = 139,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

// Bits to be combined: 0x24 is updatable and nullable. Compare with adFldUnspecified before
// testing bits, because -1 has every bit set and would match any flag.
enum FieldAttributeEnum : std::int32_t {
    adFldUnspecified = -1,
    adFldMayDefer = 0x2,
    adFldUpdatable = 0x4,
    adFldUnknownUpdatable = 0x8,
    adFldFixed = 0x10,
    adFldIsNullable = 0x20,
    adFldMayBeNull = 0x40,
    adFldLong = 0x80,
    adFldRowID = 0x100,
    adFldRowVersion = 0x200,
    adFldCacheDeferred = 0x1000,
    adFldKeyColumn = 0x8000,
};

// The markers are negative, which keeps them apart from record positions counted from 1.
enum PositionEnum : std::int32_t {
    adPosUnknown = -1,
    adPosBOF = -2,
    adPosEOF = -3,
};

enum BookmarkEnum : std::int32_t {
    adBookmarkCurrent = 0,
    adBookmarkFirst = 1,
    adBookmarkLast = 2,
};

enum FilterGroupEnum : std::int32_t {
    adFilterNone = 0,
    adFilterPendingRecords = 1,
    adFilterAffectedRecords = 2,
    adFilterFetchedRecords = 3,
    adFilterConflictingRecords = 5,
};

enum AffectEnum : std::int32_t {
    adAffectCurrent = 1,
    adAffectGroup = 2,
    adAffectAll = 3,
};

enum SearchDirectionEnum : std::int32_t {
    adSearchBackward = -1,
    adSearchForward = 1,
};

enum EditModeEnum : std::int32_t {
    adEditNone = 0,
    adEditInProgress = 1,
    adEditAdd = 2,
    adEditDelete = 4,
};

// Zero means no status bit is set, so adRecOK has to be tested by equality.
enum RecordStatusEnum : std::int32_t {
    adRecOK = 0,
    adRecNew = 0x1,
    adRecModified = 0x2,
    adRecDeleted = 0x4,
    adRecUnmodified = 0x8,
    adRecInvalid = 0x10,
    adRecConcurrencyViolation = 0x800,
    adRecIntegrityViolation = 0x1000,
    adRecDBDeleted = 0x40000,
};

enum PersistFormatEnum : std::int32_t {
    adPersistADTG = 0,
    adPersistXML = 1,
};

// Among the named levels a larger number is a stricter isolation; -1 stands outside that order.
enum IsolationLevelEnum : std::int32_t {
    adXactUnspecified = -1,
    adXactReadUncommitted = 0x100,
    adXactReadCommitted = 0x1000,
    adXactRepeatableRead = 0x10000,
    adXactSerializable = 0x100000,
};

} // namespace qx::ado
