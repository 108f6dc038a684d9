#pragma once
// The fill core of list and combo boxes: every item gets a 32-bit item data, as a rule the
// identifier of what the item stands for, which the identifier exchanges read back. Boxes are
// filled from static tables, lines of text, string arrays, another box, recordsets with a display
// format over up to five columns, a table or SQL on a connection, and dictionary SQL with up to two
// extra entries. Each fill answers 1 when it filled the box and 0 when it did not (a missing box,
// a failing query); it never shows a message and never throws for a database failure.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"
#include "controls/dialogs/dataexchange.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx::controls {

// One row of a static fill table.
struct LBEntry {
    std::int32_t id;
    const char* text;
};

// Marker texts of the fillers' extra entries.
inline constexpr const char* TXT_BRAK = "(brak)";
inline constexpr const char* TXT_DOWOLNY = "(dowolny)";
inline constexpr const char* TXT_DOWOLNA = "(dowolna)";
inline constexpr const char* TXT_DOWOLNE = "(dowolne)";
inline constexpr const char* TXT_WSZYSTKIE = "(wszystkie)";
inline constexpr const char* TXT_WSZYSCY = "(wszyscy)";
inline constexpr const char* TXT_NIEOKRESLONY = "(nieokreślony)";

// The names of a recordset fill, as callers that pass them on keep them: the column whose 32-bit
// integer becomes the item data (null for none; a column of another type gives every item 0), the
// display format ("%1!ls!", "%2!ls! - %1!ls!", "%1!ld! (%2!ls!)") and up to five columns for its
// inserts %1 to %5 (a missing one inserts an empty text).
struct FillColumns {
    const char* idField = nullptr;
    const char* format = "%1!ls!";
    std::vector<const char*> textFields;
    const char* textField(std::size_t n) const { return n < textFields.size() ? textFields[n] : nullptr; }
};

// Rows in table order, skipping the identifiers excluded; 0 and the box untouched without a box
// or rows.
QV_EXPORT int CB_Fill(CFlgDataExchange& dx, int id, const LBEntry* entries, int count, int reset,
                      const std::int32_t* excluded = nullptr, int excludedCount = 0);
QV_EXPORT int LB_Fill(CFlgDataExchange& dx, int id, const LBEntry* entries, int count, int reset,
                      const std::int32_t* excluded = nullptr, int excludedCount = 0);
// One item per line feed separated line of `texts` (an empty line becomes " "), the item data
// read from the same line of `ids` (leading digits; 0 otherwise). The box is emptied first.
QV_EXPORT int CB_Fill(CFlgDataExchange& dx, int id, const char* texts, const char* ids);
QV_EXPORT int LB_Fill(CFlgDataExchange& dx, int id, const char* texts, const char* ids);
QV_EXPORT int CB_Fill(CFlgDataExchange& dx, int id, const std::vector<std::string>& texts,
                      const std::vector<std::uint32_t>* ids);
QV_EXPORT int LB_Fill(CFlgDataExchange& dx, int id, const std::vector<std::string>& texts,
                      const std::vector<std::uint32_t>* ids);
// The items of another box of the dialog, with their item data; items without text are left out.
QV_EXPORT int CB_Fill(CFlgDataExchange& dx, int id, int sourceId);
QV_EXPORT int LB_Fill(CFlgDataExchange& dx, int id, int sourceId);

// One item at the end (at its place in a sorted box) or at the index (-1 appends), with data.
QV_EXPORT int CB_Add(QWidget* combo, const char* text, std::uint32_t data);
QV_EXPORT int CB_Add(QWidget* dialog, UINT id, const char* text, std::uint32_t data);
QV_EXPORT int CB_Add(CFlgDataExchange& dx, int id, const char* text, std::uint32_t data);
QV_EXPORT int LB_Add(QWidget* list, const char* text, std::uint32_t data);
QV_EXPORT int LB_Add(QWidget* dialog, UINT id, const char* text, std::uint32_t data);
QV_EXPORT int LB_Add(CFlgDataExchange& dx, int id, const char* text, std::uint32_t data);
QV_EXPORT int CB_Insert(QWidget* combo, int index, const char* text, std::uint32_t data);
QV_EXPORT int CB_Insert(QWidget* dialog, UINT id, int index, const char* text, std::uint32_t data);
QV_EXPORT int CB_Insert(CFlgDataExchange& dx, int id, int index, const char* text, std::uint32_t data);
QV_EXPORT int LB_Insert(QWidget* list, int index, const char* text, std::uint32_t data);
QV_EXPORT int LB_Insert(QWidget* dialog, UINT id, int index, const char* text, std::uint32_t data);
QV_EXPORT int LB_Insert(CFlgDataExchange& dx, int id, int index, const char* text, std::uint32_t data);
QV_EXPORT int CB_AddEmpty(CFlgDataExchange& dx, int id, const char* text, std::int32_t data);
QV_EXPORT int LB_AddEmpty(CFlgDataExchange& dx, int id, const char* text, std::int32_t data);
QV_EXPORT int CB_ResetContent(QWidget* dialog, UINT id);
QV_EXPORT int CB_ResetContent(CFlgDataExchange& dx, UINT id);
QV_EXPORT int LB_ResetContent(QWidget* dialog, UINT id);
QV_EXPORT int LB_ResetContent(CFlgDataExchange& dx, UINT id);

// The rows from the recordset's current row to its end (it is left there), with the names of
// FillColumns: the id column, the format and the columns of its inserts %1 to %5 (a null name
// inserts an empty text). A failure while reading ends the fill with 0; the items added so far stay.
QV_EXPORT int CB_Fill(CFlgDataExchange& dx, int id, RecordsetPtr recordset, const char* idField, const char* format,
                      const char* textField1, const char* textField2, const char* textField3, const char* textField4,
                      const char* textField5, int reset);
QV_EXPORT int LB_Fill(CFlgDataExchange& dx, int id, RecordsetPtr recordset, const char* idField, const char* format,
                      const char* textField1, const char* textField2, const char* textField3, const char* textField4,
                      const char* textField5, int reset);
// The same, appended to what the box holds.
QV_EXPORT int CB_AddFromDict(CFlgDataExchange& dx, int id, RecordsetPtr recordset, const char* idField,
                             const char* format, const char* textField1, const char* textField2,
                             const char* textField3, const char* textField4, const char* textField5);
QV_EXPORT int LB_AddFromDict(CFlgDataExchange& dx, int id, RecordsetPtr recordset, const char* idField,
                             const char* format, const char* textField1, const char* textField2,
                             const char* textField3, const char* textField4, const char* textField5);
// `source` is SQL when its seventh character is a blank ("SELECT ..."), else a table or view
// whose rows are read whole; the box is emptied first.
QV_EXPORT int CB_Fill(CFlgDataExchange& dx, int id, ConnectionPtr connection, std::string_view source,
                      const char* idField, const char* format, const char* textField1, const char* textField2,
                      const char* textField3, const char* textField4, const char* textField5);
QV_EXPORT int LB_Fill(CFlgDataExchange& dx, int id, ConnectionPtr connection, std::string_view source,
                      const char* idField, const char* format, const char* textField1, const char* textField2,
                      const char* textField3, const char* textField4, const char* textField5);
// The SQL's rows on the connection (an ADO connection object); the box is emptied first.
QV_EXPORT int CB_FillRS(IDispatch* connection, CFlgDataExchange& dx, int id, std::string_view sql, const char* idField,
                        const char* format, const char* textField1, const char* textField2, const char* textField3,
                        const char* textField4, const char* textField5);
QV_EXPORT int LB_FillRS(IDispatch* connection, CFlgDataExchange& dx, int id, std::string_view sql, const char* idField,
                        const char* format, const char* textField1, const char* textField2, const char* textField3,
                        const char* textField4, const char* textField5);

// The dictionary's rows after up to two extra entries ("(brak)" and "(dowolna)" for a null text).
QV_EXPORT int CB_FillDictionaryWithExtraElement(IDispatch* connection, CFlgDataExchange& dx, int id,
                                                std::string_view sql, const char* idField, const char* format,
                                                const char* textField1, const char* textField2,
                                                const char* textField3, const char* textField4,
                                                const char* textField5, int reset, int addFirst,
                                                const char* firstText, long firstId, int addSecond,
                                                const char* secondText, long secondId);
QV_EXPORT int LB_FillDictionaryWithExtraElement(IDispatch* connection, CFlgDataExchange& dx, int id,
                                                std::string_view sql, const char* idField, const char* format,
                                                const char* textField1, const char* textField2,
                                                const char* textField3, const char* textField4,
                                                const char* textField5, int reset, int addFirst,
                                                const char* firstText, long firstId, int addSecond,
                                                const char* secondText, long secondId);

// Appends the selected entry of one combo box, with its data, to another.
QV_EXPORT int CB_DuplicateEntry(CFlgDataExchange& dx, int sourceId, int targetId);
// Whether an item of the combo box has the item data.
QV_EXPORT int IdentInCombo(QWidget* combo, std::uint32_t ident);
// Selects the item of a combo box that has exactly one.
QV_EXPORT int CB_SelectSingleItem(CFlgDataExchange& dx, int id);

} // namespace qx::controls
