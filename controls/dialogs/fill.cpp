/*
 * Puts items into list and combo boxes, each item a text with a 32-bit number attached. The
 * exported functions find the control, wrap it in a ListControl of the right kind and hand it to a
 * helper in the unnamed namespace that serves both kinds. Items from every kind of source go in
 * through LB_CB_AddItem. The database fills open a recordset first and end in LB_CB_FillRecordset,
 * which formats and adds the rows. No state is kept between calls, but a recordset passed in is
 * moved to its end by a successful fill, so its position matters to whoever uses it next.
 */
#include "controls/dialogs/fill.h"

#include "controls/dialogs/listcontrol.h"
#include "platform/ado/identifier.h"
#include "platform/ado/recordset.h"
#include "platform/base/format.h"
#include "platform/com/com_error.h"
#include "platform/com/currency.h"
#include "platform/com/oledatetime.h"
#include "platform/ui/guard.h"
#include "platform/ui/window.h"

#include <QtCore/QDebug>

#include <algorithm>
#include <cstdlib>

namespace qx::controls {

namespace {

ListControl boxOf(CFlgDataExchange& dx, int id, ListKind kind)
{
    return ListControl(dx.Control(id), kind);
}

// A null dialog gives a ListControl without a widget instead of a lookup on nothing, so the caller
// learns of it through valid().
ListControl boxOf(QWidget* dialog, UINT id, ListKind kind)
{
    return ListControl(dialog ? qx::ui::dialogItem(dialog, static_cast<int>(id)) : nullptr, kind);
}

// Adds the text with its data; 1 when both went in.
int LB_CB_AddItem(ListControl box, int index, const char* text, std::uint32_t data, bool append)
{
    // Tested here as well as in the fills, because the Add and Insert functions come straight here
    // with an unchecked box.
    if (!box.valid())
        return 0;
    // A std::string must not be built from a null pointer, so a null text goes in as an empty one.
    const std::string value = text ? text : "";
    // The index counts only when append is false; appending callers pass -1 as a filler.
    const int at = append ? box.addString(value) : box.insertString(index, value);
    // The data goes to the position the box reported, not to the index asked for, since a sorted
    // box may place the text elsewhere. A negative position means that no item was added, and
    // setItemData is then not called.
    return at >= 0 && box.setItemData(at, data) ? 1 : 0;
}

// The lines between line feeds; a trailing line feed yields one more, empty line.
std::vector<std::string> linesOf(const char* text)
{
    // "A\nB\n" gives "A", "B" and "". An empty text gives one empty line, while a null text gives
    // no lines at all.
    std::vector<std::string> lines;
    if (!text)
        return lines;
    std::string_view rest(text);
    for (;;) {
        // When no line feed is left, lineFeed is npos, and substr with that count takes the whole
        // rest as the last line.
        const auto lineFeed = rest.find('\n');
        lines.emplace_back(rest.substr(0, lineFeed));
        if (lineFeed == std::string_view::npos)
            break;
        // The extra 1 skips the line feed itself; without it the next search would find the same
        // one again and the loop would not end.
        rest.remove_prefix(lineFeed + 1);
    }
    return lines;
}

int LB_CB_FillTable(ListControl box, const LBEntry* entries, int count, int reset, const std::int32_t* excluded,
              int excludedCount)
{
    // This test stands before the reset so that a call without usable rows cannot empty a filled
    // box.
    if (!box.valid() || !entries || count < 1)
        return 0;
    // With reset 0 the rows are appended, so a table can follow items added earlier.
    if (reset)
        box.reset();
    // A null list or a count below 1 excludes nothing. The list is searched from its start for
    // each row and needs no order.
    const auto isExcluded = [&](std::int32_t id) {
        return excluded && excludedCount > 0 && std::find(excluded, excluded + excludedCount, id) != excluded + excludedCount;
    };
    // Identifiers are stored by their bits: -1 becomes 4294967295 and turns back into -1 when read
    // as a signed 32-bit number.
    for (int i = 0; i < count; ++i)
        if (!isExcluded(entries[i].id))
            LB_CB_AddItem(box, -1, entries[i].text, static_cast<std::uint32_t>(entries[i].id), true);
    // The answer tells that the table was worked through, not that items went in: it is 1 even
    // when all rows were excluded.
    return 1;
}

int LB_CB_FillLines(ListControl box, const char* texts, const char* ids)
{
    if (!box.valid())
        return 0;
    // The box is emptied before the texts are looked at, so null texts leave it empty and still
    // give 1.
    box.reset();
    // Texts and ids are paired by line number. Texts "A\n\nB" with ids "1\n2" give "A" with 1, " "
    // with 2 and "B" with 0; ids beyond the last text are ignored.
    const auto textLines = linesOf(texts);
    const auto idLines = linesOf(ids);
    for (std::size_t i = 0; i < textLines.size(); ++i) {
        // atol reads up to the first character that is not part of a number, so "12x" gives 12 and
        // an empty line gives 0.
        const std::uint32_t data =
            i < idLines.size() ? static_cast<std::uint32_t>(std::atol(idLines[i].c_str())) : 0;
        // The blank keeps the entry a text that is not empty, which matters to LB_CB_CopyItems: it
        // drops items whose text is empty.
        LB_CB_AddItem(box, -1, textLines[i].empty() ? " " : textLines[i].c_str(), data, true);
    }
    return 1;
}

int LB_CB_FillStringArray(ListControl box, const std::vector<std::string>& texts, const std::vector<std::uint32_t>* ids)
{
    if (!box.valid())
        return 0;
    box.reset();
    // Ids may be null or shorter than the texts; the items without an id get 0. Unlike the line
    // fill, an empty text is added as it is, without a blank in its place.
    for (std::size_t i = 0; i < texts.size(); ++i)
        LB_CB_AddItem(box, -1, texts[i].c_str(), ids && i < ids->size() ? (*ids)[i] : 0, true);
    return 1;
}

int LB_CB_CopyItems(ListControl target, ListControl source)
{
    // Both boxes are tested before the target is emptied, so a missing source costs the target
    // nothing.
    if (!target.valid() || !source.valid())
        return 0;
    target.reset();
    // Skipped items close the gap: "A", "", "B" arrive as two items, and "B" moves from index 2 to
    // index 1. Positions in the two boxes therefore need not match; the item data does.
    for (int i = 0; i < source.count(); ++i) {
        const std::string text = source.text(i);
        if (!text.empty())
            LB_CB_AddItem(target, -1, text.c_str(), source.itemData(i), true);
    }
    return 1;
}

// A column value as the display format prints it: dates and amounts as the user reads them,
// NULL as an empty text, integers as numbers, anything else as its text.
base::MessageArg LB_CB_PrepareValue(const com::Variant& value)
{
    // The type of the result decides which insert of the display format fits: the integer types
    // listed below give a number for inserts such as "%1!ld!", everything else gives text for
    // "%1!ls!".
    switch (value.vt()) {
    case VT_EMPTY:
    case VT_NULL:
        return base::MessageArg(std::string());
    case VT_DATE:
        return base::MessageArg(com::OleDateTime(value.get<VT_DATE>()).format());
    case VT_CY:
        return base::MessageArg(value.get<VT_CY>().format());
    // All these widths are converted to 64 bits, so the formatting gets one integer type and
    // unsigned 32-bit values keep their size.
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_INT:
    case VT_I8:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UINT:
        return base::MessageArg(value.converted(VT_I8).get<VT_I8>());
    // Strings end up here, and so do types not listed above, such as VT_BOOL and VT_DECIMAL; a
    // format must treat them as text.
    default:
        return base::MessageArg(value.toText());
    }
}

// Must agree with the five text field parameters of namesOf and the exported fills.
constexpr std::size_t kFillInserts = 5;

// Null names keep their place, so textField2 still feeds %2 when textField1 is null. Only the
// pointers are stored; the strings must live until the fill has ended.
FillColumns namesOf(const char* idField, const char* format, const char* textField1, const char* textField2,
                    const char* textField3, const char* textField4, const char* textField5)
{
    return {idField, format, {textField1, textField2, textField3, textField4, textField5}};
}

// Reads from the current row onwards without moving to the first, so a recordset that was already
// read to its end adds nothing until the caller moves it back.
int LB_CB_FillRecordset(ListControl box, const RecordsetPtr& recordset, const FillColumns& columns, bool reset)
{
    if (!box.valid())
        return 0;
    try {
        // The reset comes before the test of the recordset: with reset set, a null recordset still
        // empties the box and gives 0.
        if (reset)
            box.reset();
        // Thrown inside the try so that a missing recordset takes the same way out as a failed
        // read: a log entry and 0.
        if (!recordset)
            throw com::ComError(E_POINTER);
        // Looked up once for all rows. An ADO field follows the current row of its recordset, so
        // the same object gives a new value after each moveNext.
        ado::Field* idField = columns.idField ? &recordset->fields()[columns.idField] : nullptr;
        // The column type is the same for all rows, so it is tested once. Only adInteger counts: a
        // smallint or bigint identifier column leaves every item with 0.
        const bool withData = idField && idField->type() == ado::adInteger;
        for (; !recordset->eof(); recordset->moveNext()) {
            const std::uint32_t data =
                withData ? static_cast<std::uint32_t>(idField->value().converted(VT_I4).get<VT_I4>()) : 0;
            // Five inserts always: a column not named inserts an empty text.
            std::vector<base::MessageArg> args;
            // Position n becomes insert n + 1. With the format "%2!ls! - %1!ls!", a first column
            // holding "Bolt" and a second holding "A1", the item reads "A1 - Bolt".
            for (std::size_t n = 0; n < kFillInserts; ++n) {
                const char* name = columns.textField(n);
                args.push_back(name ? LB_CB_PrepareValue(recordset->fields()[name].value()) : base::MessageArg(std::string()));
            }
            const std::string text = base::formatMessage(columns.format ? columns.format : "", args);
            // A row that formats to nothing still gets an item, shown as a blank, so its
            // identifier stays selectable.
            LB_CB_AddItem(box, -1, text.empty() ? " " : text.c_str(), data, true);
        }
        // A recordset without rows is a success too; the caller has to count the items to tell an
        // empty result.
        return 1;
    } catch (...) {
        // A fill that fails keeps what it added; the cause goes to the log.
        qWarning("Wypełnianie listy nie powiodło się: %s", qx::ui::describeException(std::current_exception()));
        return 0;
    }
}

// The fills only read, hence the read-only lock; the cursor type is left to the caller.
RecordsetPtr openForFill(const ConnectionPtr& connection, std::string_view sql, ado::CursorTypeEnum cursor)
{
    RecordsetPtr recordset;
    // A failure code from OpenRS becomes a null pointer, the single sign of failure that the
    // callers test.
    if (FAILED(OpenRS(connection, recordset, sql, cursor, ado::adLockReadOnly)))
        return nullptr;
    return recordset;
}

// A table or view name is quoted; text whose seventh character is a blank is the caller's SQL.
std::string sourceSql(std::string_view source)
{
    // "SELECT x" has its blank at index 6 and passes as SQL. "EXEC p_List" has it at index 4 and
    // is quoted as a name, as is "SELECT" followed by a line break, so SQL given here must start
    // with a six-letter word and a blank. The size test keeps index 6 inside the text.
    if (source.size() > 7 && source[6] == ' ')
        return std::string(source);
    return "SELECT * FROM " + ado::quotedObjectName(source);
}

int fillFromSource(ListControl box, const ConnectionPtr& connection, std::string_view source, const FillColumns& columns)
{
    RecordsetPtr recordset;
    try {
        // Forward-only is enough, because the fill goes through the rows once and never back.
        recordset = openForFill(connection, sourceSql(source), ado::adOpenForwardOnly);
    } catch (...) {
        qWarning("Wypełnianie listy nie powiodło się: %s", qx::ui::describeException(std::current_exception()));
    }
    // After a failed open the box keeps its old items, since the reset happens only inside
    // LB_CB_FillRecordset.
    return recordset ? LB_CB_FillRecordset(box, recordset, columns, true) : 0;
}

// The SQL's rows on a connection given as a dispatch, in a box emptied first.
int fillFromSql(ListControl box, IDispatch* connection, std::string_view sql, const FillColumns& columns)
{
    // The query is opened before the box is touched; when OpenRS reports a failure the old items
    // stay.
    const RecordsetPtr recordset = openForFill(ado::connectionOf(connection), sql, ado::adOpenStatic);
    return recordset ? LB_CB_FillRecordset(box, recordset, columns, true) : 0;
}

// An extra entry put before the dictionary's rows; a null text stands for the default word.
struct ExtraEntry {
    // While this is false the text and the id are not used.
    bool add = false;
    // The default word depends on the place: TXT_BRAK for the first entry, TXT_DOWOLNA for the
    // second. An empty string is not null and is added as it is.
    const char* text = nullptr;
    std::int32_t id = 0;
};

// The order of steps carries the result: open the query, empty the box, add the extra entries,
// then append the rows. In an unsorted box emptied here, two extra entries take indexes 0 and 1
// and the rows start at 2.
int fillDictionary(ListControl box, const ConnectionPtr& connection, std::string_view sql, const FillColumns& columns,
                   int reset, const ExtraEntry& first, const ExtraEntry& second)
{
    const RecordsetPtr recordset = openForFill(connection, sql, ado::adOpenStatic);
    if (!recordset)
        return 0;
    // Emptied here and not by the recordset fill, which runs last and would wipe the extra
    // entries.
    if (reset)
        box.reset();
    // An entry that cannot be added ends the fill before any row is read.
    if (first.add && !LB_CB_AddItem(box, -1, first.text ? first.text : TXT_BRAK, static_cast<std::uint32_t>(first.id), true))
        return 0;
    // If this one fails, the first entry, when asked for, is already in the box and stays there.
    if (second.add &&
        !LB_CB_AddItem(box, -1, second.text ? second.text : TXT_DOWOLNA, static_cast<std::uint32_t>(second.id), true))
        return 0;
    // The false keeps the extra entries just added.
    return LB_CB_FillRecordset(box, recordset, columns, false);
}

} // namespace

// ---- tables, lines, arrays, other boxes

int CB_Fill(CFlgDataExchange& dx, int id, const LBEntry* entries, int count, int reset, const std::int32_t* excluded,
            int excludedCount)
{
    // The ListKind is all that separates a CB_ function from its LB_ twin, so a change to a shared
    // helper reaches both.
    return LB_CB_FillTable(boxOf(dx, id, ListKind::combo), entries, count, reset, excluded, excludedCount);
}

int LB_Fill(CFlgDataExchange& dx, int id, const LBEntry* entries, int count, int reset, const std::int32_t* excluded,
            int excludedCount)
{
    return LB_CB_FillTable(boxOf(dx, id, ListKind::list), entries, count, reset, excluded, excludedCount);
}

int CB_Fill(CFlgDataExchange& dx, int id, const char* texts, const char* ids)
{
    return LB_CB_FillLines(boxOf(dx, id, ListKind::combo), texts, ids);
}

int LB_Fill(CFlgDataExchange& dx, int id, const char* texts, const char* ids)
{
    return LB_CB_FillLines(boxOf(dx, id, ListKind::list), texts, ids);
}

// The ids have no default value; pass a null pointer to give each item 0.
int CB_Fill(CFlgDataExchange& dx, int id, const std::vector<std::string>& texts, const std::vector<std::uint32_t>* ids)
{
    return LB_CB_FillStringArray(boxOf(dx, id, ListKind::combo), texts, ids);
}

int LB_Fill(CFlgDataExchange& dx, int id, const std::vector<std::string>& texts, const std::vector<std::uint32_t>* ids)
{
    return LB_CB_FillStringArray(boxOf(dx, id, ListKind::list), texts, ids);
}

// An int as third argument selects this overload: it is the id of another control in the same
// exchange, not a count or an index.
int CB_Fill(CFlgDataExchange& dx, int id, int sourceId)
{
    return LB_CB_CopyItems(boxOf(dx, id, ListKind::combo), boxOf(dx, sourceId, ListKind::combo));
}

int LB_Fill(CFlgDataExchange& dx, int id, int sourceId)
{
    return LB_CB_CopyItems(boxOf(dx, id, ListKind::list), boxOf(dx, sourceId, ListKind::list));
}

// ---- single items

int CB_Add(QWidget* combo, const char* text, std::uint32_t data)
{
    return LB_CB_AddItem(ListControl::combo(combo), -1, text, data, true);
}

int CB_Add(QWidget* dialog, UINT id, const char* text, std::uint32_t data)
{
    return LB_CB_AddItem(boxOf(dialog, id, ListKind::combo), -1, text, data, true);
}

int CB_Add(CFlgDataExchange& dx, int id, const char* text, std::uint32_t data)
{
    return LB_CB_AddItem(boxOf(dx, id, ListKind::combo), -1, text, data, true);
}

int LB_Add(QWidget* list, const char* text, std::uint32_t data)
{
    return LB_CB_AddItem(ListControl::list(list), -1, text, data, true);
}

int LB_Add(QWidget* dialog, UINT id, const char* text, std::uint32_t data)
{
    return LB_CB_AddItem(boxOf(dialog, id, ListKind::list), -1, text, data, true);
}

int LB_Add(CFlgDataExchange& dx, int id, const char* text, std::uint32_t data)
{
    return LB_CB_AddItem(boxOf(dx, id, ListKind::list), -1, text, data, true);
}

int CB_Insert(QWidget* combo, int index, const char* text, std::uint32_t data)
{
    // The false makes the index count, through insertString; the Add functions append and let the
    // box choose the place.
    return LB_CB_AddItem(ListControl::combo(combo), index, text, data, false);
}

int CB_Insert(QWidget* dialog, UINT id, int index, const char* text, std::uint32_t data)
{
    return LB_CB_AddItem(boxOf(dialog, id, ListKind::combo), index, text, data, false);
}

int CB_Insert(CFlgDataExchange& dx, int id, int index, const char* text, std::uint32_t data)
{
    return LB_CB_AddItem(boxOf(dx, id, ListKind::combo), index, text, data, false);
}

int LB_Insert(QWidget* list, int index, const char* text, std::uint32_t data)
{
    return LB_CB_AddItem(ListControl::list(list), index, text, data, false);
}

int LB_Insert(QWidget* dialog, UINT id, int index, const char* text, std::uint32_t data)
{
    return LB_CB_AddItem(boxOf(dialog, id, ListKind::list), index, text, data, false);
}

int LB_Insert(CFlgDataExchange& dx, int id, int index, const char* text, std::uint32_t data)
{
    return LB_CB_AddItem(boxOf(dx, id, ListKind::list), index, text, data, false);
}

// Takes signed data so that markers such as -1 can be passed without a cast. A null text adds an
// entry with an empty text.
int CB_AddEmpty(CFlgDataExchange& dx, int id, const char* text, std::int32_t data)
{
    return CB_Add(dx, id, text, static_cast<std::uint32_t>(data));
}

int LB_AddEmpty(CFlgDataExchange& dx, int id, const char* text, std::int32_t data)
{
    return LB_Add(dx, id, text, static_cast<std::uint32_t>(data));
}

namespace {

int LB_CB_ResetContent(ListControl box)
{
    // Answers 0 for a missing box, so a caller can tell it from a box that was emptied.
    if (!box.valid())
        return 0;
    box.reset();
    return 1;
}

} // namespace

int CB_ResetContent(QWidget* dialog, UINT id)
{
    return LB_CB_ResetContent(boxOf(dialog, id, ListKind::combo));
}

int CB_ResetContent(CFlgDataExchange& dx, UINT id)
{
    return LB_CB_ResetContent(boxOf(dx, static_cast<int>(id), ListKind::combo));
}

int LB_ResetContent(QWidget* dialog, UINT id)
{
    return LB_CB_ResetContent(boxOf(dialog, id, ListKind::list));
}

int LB_ResetContent(CFlgDataExchange& dx, UINT id)
{
    return LB_CB_ResetContent(boxOf(dx, static_cast<int>(id), ListKind::list));
}

// ---- recordsets, tables and SQL

int CB_Fill(CFlgDataExchange& dx, int id, RecordsetPtr recordset, const char* idField, const char* format,
            const char* textField1, const char* textField2, const char* textField3, const char* textField4,
            const char* textField5, int reset)
{
    // The recordset pointer is copied, the recordset behind it is not: after the fill the caller's
    // own pointer stands at the end as well.
    return LB_CB_FillRecordset(boxOf(dx, id, ListKind::combo), recordset,
                               namesOf(idField, format, textField1, textField2, textField3, textField4, textField5),
                               reset != 0);
}

int LB_Fill(CFlgDataExchange& dx, int id, RecordsetPtr recordset, const char* idField, const char* format,
            const char* textField1, const char* textField2, const char* textField3, const char* textField4,
            const char* textField5, int reset)
{
    return LB_CB_FillRecordset(boxOf(dx, id, ListKind::list), recordset,
                               namesOf(idField, format, textField1, textField2, textField3, textField4, textField5),
                               reset != 0);
}

int CB_AddFromDict(CFlgDataExchange& dx, int id, RecordsetPtr recordset, const char* idField, const char* format,
                   const char* textField1, const char* textField2, const char* textField3, const char* textField4,
                   const char* textField5)
{
    // The fixed false keeps what the box holds, which lets several recordsets be added one after
    // another.
    return LB_CB_FillRecordset(boxOf(dx, id, ListKind::combo), recordset,
                               namesOf(idField, format, textField1, textField2, textField3, textField4, textField5),
                               false);
}

int LB_AddFromDict(CFlgDataExchange& dx, int id, RecordsetPtr recordset, const char* idField, const char* format,
                   const char* textField1, const char* textField2, const char* textField3, const char* textField4,
                   const char* textField5)
{
    return LB_CB_FillRecordset(boxOf(dx, id, ListKind::list), recordset,
                               namesOf(idField, format, textField1, textField2, textField3, textField4, textField5),
                               false);
}

int CB_Fill(CFlgDataExchange& dx, int id, ConnectionPtr connection, std::string_view source, const char* idField,
            const char* format, const char* textField1, const char* textField2, const char* textField3,
            const char* textField4, const char* textField5)
{
    // The box is always emptied on this path once the query is open. To append rows, open a
    // recordset and use CB_AddFromDict.
    return fillFromSource(boxOf(dx, id, ListKind::combo), connection, source,
                          namesOf(idField, format, textField1, textField2, textField3, textField4, textField5));
}

int LB_Fill(CFlgDataExchange& dx, int id, ConnectionPtr connection, std::string_view source, const char* idField,
            const char* format, const char* textField1, const char* textField2, const char* textField3,
            const char* textField4, const char* textField5)
{
    return fillFromSource(boxOf(dx, id, ListKind::list), connection, source,
                          namesOf(idField, format, textField1, textField2, textField3, textField4, textField5));
}

int CB_FillRS(IDispatch* connection, CFlgDataExchange& dx, int id, std::string_view sql, const char* idField,
              const char* format, const char* textField1, const char* textField2, const char* textField3,
              const char* textField4, const char* textField5)
{
    // The text is passed on unchanged as SQL; a bare table name is not expanded into a SELECT as
    // it is in the overload taking a ConnectionPtr.
    return fillFromSql(boxOf(dx, id, ListKind::combo), connection, sql,
                       namesOf(idField, format, textField1, textField2, textField3, textField4, textField5));
}

int LB_FillRS(IDispatch* connection, CFlgDataExchange& dx, int id, std::string_view sql, const char* idField,
              const char* format, const char* textField1, const char* textField2, const char* textField3,
              const char* textField4, const char* textField5)
{
    return fillFromSql(boxOf(dx, id, ListKind::list), connection, sql,
                       namesOf(idField, format, textField1, textField2, textField3, textField4, textField5));
}

int CB_FillDictionaryWithExtraElement(IDispatch* connection, CFlgDataExchange& dx, int id, std::string_view sql,
                                      const char* idField, const char* format, const char* textField1,
                                      const char* textField2, const char* textField3, const char* textField4,
                                      const char* textField5, int reset, int addFirst, const char* firstText,
                                      long firstId, int addSecond, const char* secondText, long secondId)
{
    // Any addFirst or addSecond other than 0 counts as yes. The ids are narrowed to 32 bits, the
    // size of the item data.
    return fillDictionary(boxOf(dx, id, ListKind::combo), ado::connectionOf(connection), sql,
                          namesOf(idField, format, textField1, textField2, textField3, textField4, textField5), reset,
                          {addFirst != 0, firstText, static_cast<std::int32_t>(firstId)},
                          {addSecond != 0, secondText, static_cast<std::int32_t>(secondId)});
}

int LB_FillDictionaryWithExtraElement(IDispatch* connection, CFlgDataExchange& dx, int id, std::string_view sql,
                                      const char* idField, const char* format, const char* textField1,
                                      const char* textField2, const char* textField3, const char* textField4,
                                      const char* textField5, int reset, int addFirst, const char* firstText,
                                      long firstId, int addSecond, const char* secondText, long secondId)
{
    return fillDictionary(boxOf(dx, id, ListKind::list), ado::connectionOf(connection), sql,
                          namesOf(idField, format, textField1, textField2, textField3, textField4, textField5), reset,
                          {addFirst != 0, firstText, static_cast<std::int32_t>(firstId)},
                          {addSecond != 0, secondText, static_cast<std::int32_t>(secondId)});
}

// ---- combo utilities

int CB_DuplicateEntry(CFlgDataExchange& dx, int sourceId, int targetId)
{
    const ListControl source = boxOf(dx, sourceId, ListKind::combo);
    const ListControl target = boxOf(dx, targetId, ListKind::combo);
    // An index below 0 means that nothing is selected in the source, so there is no entry to copy.
    if (!source.valid() || !target.valid() || source.currentIndex() < 0)
        return 0;
    // The text is what the combo's widget holds as its window text, while the data comes from the
    // selected item.
    const std::string text = qx::ui::windowText(source.widget());
    // The target is not searched first, so a second call with the same selection adds the entry
    // again. IdentInCombo can tell beforehand whether the data is present.
    return LB_CB_AddItem(target, -1, text.c_str(), source.itemData(source.currentIndex()), true);
}

// Stops at the first match, so duplicates make no difference. Items filled without an identifier
// carry 0, and asking for 0 finds them.
int IdentInCombo(QWidget* combo, std::uint32_t ident)
{
    const ListControl box = ListControl::combo(combo);
    for (int i = 0; i < box.count(); ++i)
        if (box.itemData(i) == ident)
            return 1;
    return 0;
}

int CB_SelectSingleItem(CFlgDataExchange& dx, int id)
{
    ListControl box = boxOf(dx, id, ListKind::combo);
    // The count is tested first: with no item, or with two or more, the current selection stays as
    // it is and the answer is 0.
    return box.count() == 1 && box.setCurrentIndex(0) ? 1 : 0;
}

} // namespace qx::controls
