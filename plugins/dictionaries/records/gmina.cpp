/*
 * Builds a one-line description of a commune in two forms, as C++ text and as an SQL expression,
 * and serves it to a record object, a type-ahead search and a look-up dialog. Both forms take the
 * kind's text from one array, so a change there reaches them together. The layout of the line is
 * written twice, in CommuneDescription and in CommuneDescriptionSql, and the two must be kept in
 * step.
 */
#include "plugins/dictionaries/records/gmina.h"

#include "framework/plugin/service/flgutil.h"
#include "platform/ado/com_objects.h"
#include "platform/com/com_error.h"
#include "plugins/dictionaries/common/classes.h"
#include "plugins/dictionaries/dialogs/gminalookupdlg.h"

#include <array>

namespace qx::dellora {

using qx::com::Variant;

namespace {

constexpr FLG_DATA_DEF kGminaDefinitions[] = {{0, 0, 0, "Gmina", "qsl_Gmina", "qgm_Id", "", "*", "", 0, 0}};

// The position is the kind less one, so the order must stay: kind 4 reads index 3, "gm. miejska".
// CommuneTypeSql also puts these texts between SQL quotes as they are, so none may contain an
// apostrophe.
constexpr std::array<const char*, 7> kCommuneTypes{
    "miasto powiat.", "gm. m-w ob.wiejski", "gm. m-w miasto", "gm. miejska", "dzielnica", "gm. wiejska",
    "dziel. lub deleg.",
};

} // namespace

std::string CommuneTypeText(long type)
{
    return type >= 1 && type <= static_cast<long>(kCommuneTypes.size()) ? kCommuneTypes[static_cast<std::size_t>(type - 1)]
                                                                        : "";
}

std::string CommuneDescription(const std::string& code, const std::string& name, const std::string& district,
                               const std::string& typeText)
{
    return code + " - " + name + ", pow. " + district + " (" + typeText + ")";
}

std::string CommuneTypeSql()
{
    std::string sql = "CASE qgm_Typ";
    for (std::size_t i = 0; i < kCommuneTypes.size(); ++i)
        sql += " WHEN " + std::to_string(i + 1) + " THEN '" + kCommuneTypes[i] + "'";
    return sql + " END";
}

std::string CommuneDescriptionSql()
{
    return "qgm_KodGUS || ' - ' || qgm_Nazwa || ', pow. ' || qgm_Powiat || ' (' || " + CommuneTypeSql() + " || ')'";
}

CCoQvSlGmina::CCoQvSlGmina()
{
    SetDefinitions(kGminaDefinitions, 1);
    m_nLockType = kLockGmina;
}

IUnknown* CCoQvSlGmina::findInterface(REFIID iid)
{
    if (iid == IQvSlGmina::iid) return static_cast<IQvSlGmina*>(this);
    return CComFlgObject::findInterface(iid);
}

HRESULT CCoQvSlGmina::GetObjectTextSql(const Variant&, qx::com::Bstr* sql)
{
    if (!sql) return E_INVALIDARG;
    *sql = qx::com::Bstr("SELECT " + CommuneDescriptionSql() + " FROM qsl_Gmina WHERE qgm_Id = ?");
    return S_OK;
}

qx::flg::FlgQuery CCoQvGminaInstynkt::BuildQuery(const std::string& text, long maxRows)
{
    // The patterns match at the start of the value, after a blank and after a hyphen. From the
    // prefix pattern "Biała%" come "% Biała%" and "%-Biała%", and the last one finds
    // "Bielsko-Biała".
    const std::string prefix = qx::flg::likePrefixPattern(text);
    const std::string word = "% " + prefix;
    const std::string afterHyphen = "%-" + prefix;
    // Values are bound by position: one for the code, three for the name, three for the district,
    // then the row limit. A condition added or moved needs its value at the same place in the
    // list.
    return {"SELECT qgm_Id, " + CommuneDescriptionSql() + " AS qgm_Gmina, " + CommuneDescriptionSql() +
                " AS qgm_Descr FROM qsl_Gmina WHERE qgm_KodGUS LIKE ? ESCAPE '' OR qgm_Nazwa LIKE ? ESCAPE ''"
                " OR qgm_Nazwa LIKE ? ESCAPE '' OR qgm_Nazwa LIKE ? ESCAPE '' OR qgm_Powiat LIKE ? ESCAPE ''"
                " OR qgm_Powiat LIKE ? ESCAPE '' OR qgm_Powiat LIKE ? ESCAPE '' ORDER BY qgm_KodGUS LIMIT ?",
            {Variant(prefix), Variant(prefix), Variant(word), Variant(afterHyphen), Variant(prefix), Variant(word),
             Variant(afterHyphen), Variant(static_cast<std::int32_t>(maxRows))}};
}

IUnknown* CCoQvGminaLookup::findInterface(REFIID iid)
{
    if (iid == IQvGminaLookup::iid) return static_cast<IQvGminaLookup*>(this);
    return CComFlgLookup::findInterface(iid);
}

// Typ must arrive as the kind's text, not its number, because it enters the description unchanged.
void CCoQvGminaLookup::FillResultRow(qx::ado::Recordset& source)
{
    const auto text = [&](const char* field) { return source.fields()[field].value().toText(); };
    Result()->fields()["Nazwa"].setValue(
        CommuneDescription(text("qgm_KodGUS"), text("qgm_Nazwa"), text("qgm_Powiat"), text("Typ")));
}

int CCoQvGminaLookup::RunDialog(QWidget* parent)
{
    CGminaLookupDlg dialog(this, parent);
    return dialog.DoModal();
}

} // namespace qx::dellora
