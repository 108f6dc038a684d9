/*
 * Drives a combo link through list-box messages: entries are added with an identifier as item
 * data, and choices are made and read back by that identifier. The widget itself holds all the
 * state, so each function asks it afresh. Filling clears the list first, then turns each row into
 * a formatted text and passes it to addLinkEntry.
 */
#include "plugins/clients/common/linklist.h"

#include "controls/views/combohyperlink.h"
#include "platform/ado/recordset.h"
#include "platform/base/format.h"
#include "platform/ui/window.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <QtWidgets/QWidget>

namespace qx::entara {

namespace {

// NULL becomes empty text, and the listed integer types are widened to 64 bits so that the message
// format receives a number; everything else goes in as text.
base::MessageArg messageArg(const com::Variant& value)
{
    switch (value.vt()) {
    case VT_EMPTY:
    case VT_NULL: return base::MessageArg(std::string());
    case VT_I1: case VT_I2: case VT_I4: case VT_INT: case VT_I8:
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_UINT: return base::MessageArg(value.converted(VT_I8).get<VT_I8>());
    default: return base::MessageArg(value.toText());
    }
}

} // namespace

void addLinkEntry(QWidget* link, const std::string& text, long data, int at)
{
    // Entries can also be added without fillLinkList, so the link is polished here too; repeating
    // it does no harm.
    link->ensurePolished();
    const LRESULT index = at < 0 ? ui::sendMessage(link, controls::LB_ADDSTRING, 0, ui::toLParam(text.c_str()))
                                 : ui::sendMessage(link, controls::LB_INSERTSTRING, WPARAM(at), ui::toLParam(text.c_str()));
    // A negative index is the list's failure answer, and there is then no entry to give the data
    // to. The returned index is used because an appended entry's position is not known beforehand.
    if (index >= 0)
        ui::sendMessage(link, controls::LB_SETITEMDATA, WPARAM(index), LPARAM(data));
}

bool fillLinkList(QWidget* link, const std::shared_ptr<ado::Connection>& connection, std::string_view sql,
                  const controls::FillColumns& columns)
{
    if (!link)
        return false;
    // The control library takes the link over when it is polished.
    link->ensurePolished();
    // Clearing comes before the connection test, so a missing connection leaves an empty list
    // rather than the old entries.
    ui::sendMessage(link, controls::LB_RESETCONTENT, 0, 0);
    if (!connection)
        return false;
    try {
        auto rows = ado::Recordset::create();
        rows->setCursorLocation(ado::adUseClient);
        rows->open(sql, connection, ado::adOpenStatic, ado::adLockReadOnly);
        for (; !rows->eof(); rows->moveNext()) {
            std::vector<base::MessageArg> args;
            for (const char* field : columns.textFields)
                args.push_back(messageArg(rows->fields()[field].value()));
            const auto id = rows->fields()[columns.idField].value();
            const std::string text = base::formatMessage(columns.format ? columns.format : "", args);
            // A row whose text comes out empty is entered as a single space, so its identifier
            // still gets an entry.
            addLinkEntry(link, text.empty() ? " " : text, long(id.converted(VT_I4).get<VT_I4>()));
        }
        return true;
    } catch (const base::Error& e) {
        qWarning("Wypełnianie listy nie powiodło się: %s", e.what());
        return false;
    }
}

std::vector<long> linkEntryIds(QWidget* link)
{
    std::vector<long> ids;
    if (!link)
        return ids;
    const LRESULT count = ui::sendMessage(link, LB_GETCOUNT, 0, 0);
    // The cast to 32 bits restores the sign: item data 0xFFFFFFFE reads as -2, which is kAnyId. A
    // negative count runs no pass.
    for (LRESULT i = 0; i < count; ++i)
        ids.push_back(long(std::int32_t(ui::sendMessage(link, controls::LB_GETITEMDATA, WPARAM(i), 0))));
    return ids;
}

std::string linkEntryText(QWidget* link, int index)
{
    char buffer[512] = {};
    ui::sendMessage(link, controls::LB_GETTEXT, WPARAM(index), ui::toLParam(buffer));
    return buffer;
}

bool selectLinkEntry(QWidget* link, long data)
{
    const auto ids = linkEntryIds(link);
    const auto found = std::find(ids.begin(), ids.end(), data);
    // With entries 5, 7, 5 and data 5 the index is 0. When nothing matches, -1 is sent, which
    // clears the list's selection.
    const LRESULT index = found == ids.end() ? -1 : LRESULT(found - ids.begin());
    ui::sendMessage(link, controls::LB_SETCURSEL, WPARAM(index), 0);
    return index >= 0;
}

void DLX_LBIdentOrDefault(controls::CFlgDataExchange& dx, int id, long& value, long fallback)
{
    QWidget* link = dx.Control(id);
    // The value changes only when the list lacks it; a missing control leaves it alone. If the
    // fallback is not listed either, the value still becomes the fallback and nothing is selected.
    if (link && !selectLinkEntry(link, value)) {
        value = fallback;
        selectLinkEntry(link, fallback);
    }
}

long chosenLinkEntry(QWidget* link, long none)
{
    if (!link)
        return none;
    const LRESULT index = ui::sendMessage(link, LB_GETCURSEL, 0, 0);
    // The list answers a negative index when nothing is selected, and that must not be used to ask
    // for item data.
    if (index < 0)
        return none;
    return long(std::int32_t(ui::sendMessage(link, controls::LB_GETITEMDATA, WPARAM(index), 0)));
}

} // namespace qx::entara
