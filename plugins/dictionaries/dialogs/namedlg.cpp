#include "plugins/dictionaries/dialogs/namedlg.h"

#include "controls/dialogs/ddx.h"
#include "plugins/dictionaries/common/classes.h"
#include "plugins/dictionaries/dialogs/templates.h"
#include "plugins/dictionaries/records/slowniki.h"

namespace qx::dellora {

namespace {

const char* helpTopic(long dialog)
{
    switch (dialog) {
    case kDlgGrupaKh:
        return "Grupy_klientow";
    case kDlgCechaKh:
        return "Cechy_klientow";
    default:
        return "";
    }
}

} // namespace

CNameDictionaryDlg::CNameDictionaryDlg(CCoQvSlownikNazw* object, QWidget* parent)
    : CFlgObjectDlg(object, DelloraTemplate(object->Dictionary().dialog), parent),
      m_pRecord(object)
{
    m_strHelpTopic = helpTopic(object->Dictionary().dialog);
    SetColorWindowBkgnd(kIdBand);
    static constexpr CTRL_ID_TO_CMD kModifiedBy[] = {{kCtlNazwa, EN_CHANGE}};
    SetCtrlIdsForModified(kModifiedBy, 1);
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
