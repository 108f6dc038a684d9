/*
 * Runs three dictionaries of names on one base class. A NameDictionary supplies the table
 * definition, name column, dialog and duplicate message, and CCoQvSlownikNazw does the validation
 * from these alone. The derived classes add their lock type, rights, interface and dialog, so
 * another dictionary of this kind needs a descriptor and a thin class but no new check.
 */
#include "plugins/dictionaries/records/slowniki.h"

#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/identifier.h"
#include "platform/base/textcase.h"
#include "plugins/dictionaries/common/classes.h"
#include "plugins/dictionaries/dialogs/namedlg.h"

namespace qx::dellora {

using qx::com::Variant;

namespace {

constexpr FLG_DATA_DEF kGrupyKh[] = {{0, 0, 0, "GrupyKh", "qsl_GrupaKh", "qgkh_Id", "", "*", "", 0, 0}};
constexpr FLG_DATA_DEF kCechyKh[] = {{0, 0, 0, "CechyKh", "qsl_CechaKh", "qckh_Id", "", "*", "", 0, 0}};
constexpr FLG_DATA_DEF kGrupyAtr[] = {{0, 0, 0, "GrupyAtr", "qsl_GrupaAtr", "qgat_Id", "", "*", "", 0, 0}};

// The base class keeps a reference to its descriptor, not a copy, so these must live as long as
// the records do; at namespace scope they last for the whole program.
const NameDictionary kGrupyKhDictionary{kGrupyKh, "qgkh_Nazwa", kDlgGrupaKh, "Grupa o podanej nazwie już istnieje."};
const NameDictionary kCechyKhDictionary{kCechyKh, "qckh_Nazwa", kDlgCechaKh, "Cecha o podanej nazwie już istnieje."};
const NameDictionary kGrupyAtrDictionary{kGrupyAtr, "qgat_Nazwa", kDlgGrupaAtr, "Grupa o podanej nazwie już istnieje."};

} // namespace

// Only the first definition is registered, which is why the methods below read everything from
// definition 0.
CCoQvSlownikNazw::CCoQvSlownikNazw(const NameDictionary& dictionary, long lockType, long rightAdd, long rightEdit,
                                   long rightDelete)
    : m_dictionary(dictionary)
{
    SetDefinitions(dictionary.definition, 1);
    m_nLockType = lockType;
    m_nRightAdd = rightAdd;
    m_nRightEdit = rightEdit;
    m_nRightDelete = rightDelete;
}

// Looks for another row with the same name once the name itself has passed CheckName. A refused
// name still returns S_OK; a duplicate is reported through AddError, so the result alone does not
// tell whether the name was accepted.
HRESULT CCoQvSlownikNazw::OnValidate()
{
    return qx::com::guarded([&]() -> HRESULT {
        const FLG_DATA_DEF& def = m_dictionary.definition[0];
        if (FAILED(CheckName(m_dictionary.nameColumn, m_dictionary.dialog, kCtlNazwa, "Proszę podać nazwę.", 0, E_FAIL)))
            return S_OK;
        const std::string name = TextOf(*this, 0, m_dictionary.nameColumn);
        const std::string sql = "SELECT " + qx::ado::quotedObjectName(def.szKey) + " FROM " +
                                qx::ado::quotedObjectName(def.szTable) + " WHERE " +
                                qx::ado::quotedObjectName(m_dictionary.nameColumn) + " = ? AND " +
                                qx::ado::quotedObjectName(def.szKey) + " <> ? LIMIT 1";
        // An entry without a key yet reads as 0 here, so the condition on the key then leaves out
        // no row with a positive key. A stored entry leaves out itself and can be saved again
        // under its own name.
        const auto key = static_cast<std::int32_t>(LongOf(*this, 0, def.szKey));
        qx::flg::CFlgScalarQuery query(interfaces::RequireOfficeConnection(DataFactory()), qx::ado::adInteger, -1);
        if (!query.Execute(sql, {Variant(name), Variant(key)}).isEmpty())
            AddError(m_dictionary.dialog, kCtlNazwa, m_dictionary.duplicateMessage, E_FAIL);
        return S_OK;
    });
}

// Gives a label for the name column alone, matched without regard to letter case; for other
// columns the text is empty.
std::string CCoQvSlownikNazw::FieldLabel(const char* column)
{
    return qx::base::equalNoCase(column, m_dictionary.nameColumn) ? "Nazwa" : std::string();
}

namespace {

// The template is what differs between the three DoModal methods: the dialog's type. The dialog
// lives on the stack and is gone when its result is returned.
template <typename Dialog>
int runDialog(CCoQvSlownikNazw* record, QWidget* parent)
{
    Dialog dialog(record, parent);
    return dialog.DoModal();
}

} // namespace

int CCoQvSlGrupyKh::DoModal(QWidget* parent) { return runDialog<CSlGrupaKhDlg>(this, parent); }

int CCoQvSlCechyKh::DoModal(QWidget* parent) { return runDialog<CSlCechaKhDlg>(this, parent); }

int CCoQvSlGrupyAtr::DoModal(QWidget* parent) { return runDialog<CSlGrupaAtrDlg>(this, parent); }

CCoQvSlGrupyKh::CCoQvSlGrupyKh()
    : CCoQvSlownikNazw(kGrupyKhDictionary, kLockGrupyKh, kRightGrupyAdd, kRightGrupyEdit, kRightGrupyDelete)
{
}

HRESULT CCoQvSlGrupyKh::GetText(long, qx::com::Bstr* text)
{
    if (!text) return E_INVALIDARG;
    return qx::com::guarded([&] { *text = qx::com::Bstr(TextOf(*this, 0, "qgkh_Nazwa")); });
}

// The cast picks the interface's own base within the object, whose address can differ from that of
// the record; identifiers not known here go on to the base class. The other two dictionaries do
// the same.
IUnknown* CCoQvSlGrupyKh::findInterface(REFIID iid)
{
    if (iid == IQvSlGrupyKh::iid) return static_cast<IQvSlGrupyKh*>(this);
    return CCoQvSlownikNazw::findInterface(iid);
}

CCoQvSlCechyKh::CCoQvSlCechyKh()
    : CCoQvSlownikNazw(kCechyKhDictionary, kLockCechyKh, kRightCechyAdd, kRightCechyEdit, kRightCechyDelete)
{
}

IUnknown* CCoQvSlCechyKh::findInterface(REFIID iid)
{
    if (iid == IQvSlCechyKh::iid) return static_cast<IQvSlCechyKh*>(this);
    return CCoQvSlownikNazw::findInterface(iid);
}

// Process groups carry no rights: every user keeps them.
CCoQvSlGrupyAtr::CCoQvSlGrupyAtr() : CCoQvSlownikNazw(kGrupyAtrDictionary, kLockGrupyAtr, 0, 0, 0) {}

IUnknown* CCoQvSlGrupyAtr::findInterface(REFIID iid)
{
    if (iid == IQvSlGrupyAtr::iid) return static_cast<IQvSlGrupyAtr*>(this);
    return CCoQvSlownikNazw::findInterface(iid);
}

} // namespace qx::dellora
