/*
 * Serves the dictionary edits' tests from memory. One process-wide Dictionary holds the rows, the
 * answers a test prepares and the traces the objects leave; the COM objects consult it during
 * their calls. TestSense hands out what its last Find kept, so Find comes first. TestItem takes
 * its row from New or Load, and GetKey and GetText answer from that row.
 */
#include "controls/cells/tests/dictionary.h"

#include "platform/ado/com_objects.h"
#include "platform/base/error.h"

#include <QtCore/QString>

namespace qx::controls::testing {

Dictionary& Dictionary::current()
{
    // Built on the first call and kept until the program ends, so settings and counts carry over
    // from one test to the next unless reset.
    static Dictionary dictionary;
    return dictionary;
}

std::shared_ptr<qx::ado::Recordset> Dictionary::Matching(const std::string& text) const
{
    auto rs = qx::ado::Recordset::create();
    rs->fields().append("id", qx::ado::adInteger, 4);
    rs->fields().append("name", qx::ado::adVarChar, 80);
    rs->fields().append("shown", qx::ado::adVarChar, 80);
    rs->open();
    // QString folds case beyond ASCII, so "łó" finds "Łódź"; an empty text matches every row.
    for (const DictionaryRow& row : rows)
        if (QString::fromStdString(row.name).startsWith(QString::fromStdString(text), Qt::CaseInsensitive)) {
            rs->addNew();
            rs->fields()["id"].setValue(qx::com::Variant(row.id));
            rs->fields()["name"].setValue(qx::com::Variant(row.name));
            rs->fields()["shown"].setValue(qx::com::Variant(row.name));
            rs->update();
        }
    // Adding leaves the last match current, and readers start at the first; an empty recordset has
    // no first record to move to.
    if (rs->recordCount() > 0)
        rs->moveFirst();
    return rs;
}

// An unknown id gives an empty name, which GetObjectText reports as E_FAIL but Load accepts.
std::string Dictionary::NameOf(std::int32_t id) const
{
    for (const DictionaryRow& row : rows)
        if (row.id == id)
            return row.name;
    return {};
}

HRESULT TestSense::Find(const char* text, long)
{
    ++Dictionary::current().searches;
    rows_ = Dictionary::current().Matching(text ? text : "");
    return S_OK;
}

HRESULT TestSense::GetRecordset(IDispatch** recordset)
{
    *recordset = qx::ado::wrapRecordset(rows_).detach();
    return S_OK;
}

HRESULT TestLookup::SetFilter(const char* filter)
{
    // Kept apart because the next line turns null into "", which would hide whether a filter was
    // passed at all.
    Dictionary::current().lookupFilterNull = filter == nullptr;
    Dictionary::current().lookupFilter = filter ? filter : "";
    return S_OK;
}

HRESULT TestLookup::GetRecordset(IDispatch** recordset)
{
    const DictionaryRow& choice = Dictionary::current().lookupChoice;
    auto rs = qx::ado::Recordset::create();
    rs->fields().append("id", qx::ado::adInteger, 4);
    rs->fields().append("name", qx::ado::adVarChar, 80);
    rs->open();
    rs->addNew();
    rs->fields()["id"].setValue(qx::com::Variant(choice.id));
    rs->fields()["name"].setValue(qx::com::Variant(choice.name));
    rs->update();
    rs->moveFirst();
    *recordset = qx::ado::wrapRecordset(rs).detach();
    return S_OK;
}

HRESULT TestItem::GetClassID(CLSID* clsid)
{
    *clsid = CLSID_TestItem;
    return S_OK;
}

HRESULT TestItem::New(IUnknown*, const qx::com::Variant& context)
{
    // Recorded before either failure, so a test can check the context of a refused entry too.
    Dictionary::current().newContext = context;
    if (Dictionary::current().newThrows)
        throw qx::base::Error(E_FAIL, "Słownik jest niedostępny.");
    // Only failure codes stop here: S_FALSE goes on to fill the row and returns S_OK.
    if (FAILED(Dictionary::current().newAnswer))
        return Dictionary::current().newAnswer;
    row_ = Dictionary::current().newEntry;
    return S_OK;
}

HRESULT TestItem::Load(IUnknown*, const qx::com::Variant& key)
{
    const std::int32_t id = key.get<VT_I4>();
    row_ = {id, Dictionary::current().NameOf(id)};
    return S_OK;
}

HRESULT TestItem::Edit(IUnknown*, IFlgInstance*)
{
    Dictionary& d = Dictionary::current();
    // Renames this object's copy only; the shared rows keep the old name, so NameOf still returns
    // it.
    if (d.itemDialogAnswer == S_OK && !d.renamedTo.empty())
        row_.name = d.renamedTo;
    return d.itemDialogAnswer;
}

HRESULT TestItem::GetText(long id, qx::com::Bstr* text)
{
    if (id != 0)
        return E_NOTIMPL;
    *text = qx::com::Bstr(row_.name);
    return S_OK;
}

HRESULT TestItem::GetObjectText(const qx::com::Variant& key, IUnknown*, qx::com::Bstr* text)
{
    const std::string name = Dictionary::current().NameOf(key.get<VT_I4>());
    if (name.empty())
        return E_FAIL;
    *text = qx::com::Bstr(name);
    return S_OK;
}

HRESULT TestItem::GetKey(qx::com::Variant* key)
{
    *key = qx::com::Variant(row_.id);
    return S_OK;
}

} // namespace qx::controls::testing
