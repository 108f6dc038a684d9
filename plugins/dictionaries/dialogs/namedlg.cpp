/*
 * Edits the single name of a dictionary entry for several dictionaries with one body. The derived
 * constructors choose only the template and the help topic. Loading and saving ask the record's
 * Dictionary() for the name column, so the dialog itself knows no table or field.
 */
#include "plugins/dictionaries/dialogs/namedlg.h"

#include "controls/dialogs/ddx.h"
#include "plugins/dictionaries/common/classes.h"
#include "plugins/dictionaries/dialogs/templates.h"
#include "plugins/dictionaries/records/slowniki.h"

namespace qx::dellora {

CNameDictionaryDlg::CNameDictionaryDlg(CCoQvSlownikNazw* object, long dialog, const char* helpTopic, QWidget* parent)
    : CFlgObjectDlg(object, DelloraTemplate(dialog), parent), m_pRecord(object)
{
    m_strHelpTopic = helpTopic;
    SetColorWindowBkgnd(kIdBand);
    // Typing in the name field marks the dialog as modified. The 1 passed below is the number of
    // entries here and has to grow with them.
    static constexpr CTRL_ID_TO_CMD kModifiedBy[] = {{kCtlNazwa, EN_CHANGE}};
    SetCtrlIdsForModified(kModifiedBy, 1);
}

CSlGrupaKhDlg::CSlGrupaKhDlg(CCoQvSlownikNazw* object, QWidget* parent)
    : CNameDictionaryDlg(object, kDlgGrupaKh, "Grupy_klientow", parent)
{
}

CSlCechaKhDlg::CSlCechaKhDlg(CCoQvSlownikNazw* object, QWidget* parent)
    : CNameDictionaryDlg(object, kDlgCechaKh, "Cechy_klientow", parent)
{
}

CSlGrupaAtrDlg::CSlGrupaAtrDlg(CCoQvSlownikNazw* object, QWidget* parent)
    : CNameDictionaryDlg(object, kDlgGrupaAtr, "", parent)
{
}

void CNameDictionaryDlg::OnLoadData(qx::controls::CFlgDataExchange& dx)
{
    qx::controls::DLX_Text(dx, kCtlNazwa, TextOf(*m_pRecord, 0, m_pRecord->Dictionary().nameColumn));
}

void CNameDictionaryDlg::OnSaveData(qx::controls::CFlgDataExchange& dx)
{
    std::string name;
    qx::controls::DSX_Text(dx, kCtlNazwa, name);
    SetColumn(*m_pRecord, 0, m_pRecord->Dictionary().nameColumn, qx::com::Variant(name));
}

} // namespace qx::dellora
