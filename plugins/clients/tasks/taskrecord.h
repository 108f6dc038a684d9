#pragma once
// A task of the office with the clients it concerns, and the done state of its occurrences.

#include "framework/plugin/object/comflgobject.h"
#include "plugins/clients/tasks/itaskstate.h"

namespace qx::entara {

enum TaskDefinition : long { tdTask = 0, tdClients = 1 };

// Dialog, pages and controls that validation errors point at.
enum TaskDialogIds : long {
    kTaskDialog = 1066,
    kTaskPageGeneral = 1067,
    kTaskPageClients = 1068,
    kTaskTitleControl = 1264,
    kTaskTypeControl = 1242,
    kTaskDeadlineControl = 1267,
    kTaskProcessControl = 1225,
    kTaskProcessStateControl = 1226,
    kTaskProcessPeriodControl = 1228,
};

class CCoZadanie : public flg::CComFlgObject, public IZadanie {
public:
    static constexpr CLSID clsid = kZadanie.clsid;

    CCoZadanie();

    CLSID GetObjectClsid() const override { return clsid; }

    // The checklist of clients: marks kept only in memory; validation drops the unchecked links.
    void UncheckAllClients();
    HRESULT CheckClient(std::int32_t clientId);
    // 0 found (the client recordset stands on it), 1 no links at all, E_FAIL not among them.
    HRESULT FindClientRow(std::int32_t clientId);

protected:
    IUnknown* findInterface(REFIID iid) override;
    HRESULT OnNew(const com::Variant& params) override;
    HRESULT OnValidate() override;
    int DoModal(QWidget* parent) override;
};

class CCoZadanieStan : public com::Implements<com::SupportsErrorInfo<IZadanieStan>, IZadanieStan> {
public:
    static constexpr CLSID clsid = kZadanieStan.clsid;

    HRESULT Init(IUnknown* instance) override;
    HRESULT Ustaw(long idZad, long idKh, long rok, long miesiac, VARIANT_BOOL zrealizowane) override;
    HRESULT Podaj(long idZad, long idKh, long rok, long miesiac, VARIANT_BOOL* zrealizowane) override;

private:
    com::ComPtr<IFlgDataFactory> m_pDataFactory;
};

} // namespace qx::entara
