#pragma once
// A process with its ordered states. The states live in the object's second recordset while the
// process is edited: they are added, changed, moved and removed in memory and reach the database
// when the process is saved, numbered 1..n in their order.

#include "plugins/dictionaries/records/recordhelpers.h"

namespace qx::dellora {

struct IQvSlAtrybuty : IUnknown {
    static constexpr IID iid = qx::base::guid("{30537822-9E8D-437A-BAB1-7598171BF250}");
};

// "No choice" in the state's action lists.
inline constexpr long kNoChoice = static_cast<long>(INT32_MIN);
// A stored state action as a number; NULL or empty is kNoChoice.
long NumberOrNone(const qx::com::Variant& value);

enum AtrybutDefinition : long { kAtrybut = 0, kStany = 1 };

class CCoQvSlAtrybuty : public qx::flg::CComFlgObject, public IQvSlAtrybuty {
public:
    static constexpr CLSID clsid = qx::base::guid("{2EA72FB0-F7D7-4B21-822D-7B6E9435CB03}");

    CCoQvSlAtrybuty();
    CLSID GetObjectClsid() const override { return clsid; }
    int DoModal(QWidget* parent) override;

    // S_OK added (the key in `key`); S_FALSE the state's dialog was cancelled and nothing remains.
    HRESULT AddState(qx::com::Variant* key);
    // S_OK changed; S_FALSE not found or cancelled.
    HRESULT EditState(long key);
    // S_OK with the state's row current; S_FALSE no states; E_FAIL not found.
    HRESULT LocateState(long key);
    // S_OK moved; S_FALSE already first (up) or last (down), or not found.
    HRESULT MoveStateUp(long key);
    HRESULT MoveStateDown(long key);
    // S_OK removed; 0x80040F1C a client has the state recorded for some period.
    HRESULT DeleteState(long key);
    // Whether another state of the process has the name, compared without regard to case.
    bool IsStateNameTaken(long key, const std::string& name);
    // Whether another state of the process is bound to the same action.
    bool IsActionTaken(long key, long type, long action);
    // Writes the label of the current state's bound action into qst_Akcja.
    void SetActionLabel();

    // The state's dialog over the current state row; IDOK when it was confirmed.
    virtual int RunStateDialog(QWidget* parent);
    // Where the state dialog opens; the process dialog sets itself while it runs.
    void SetStateDialogParent(QWidget* parent) { m_pStateParent = parent; }

protected:
    IUnknown* findInterface(REFIID iid) override;
    HRESULT OnNew(const qx::com::Variant& params) override;
    HRESULT OnLoad(const qx::com::Variant& key) override;
    HRESULT OnValidate() override;

private:
    HRESULT MoveState(long key, bool down);
    void SortStates();
    long m_nNextPosition = 1;
    QWidget* m_pStateParent = nullptr;
};

} // namespace qx::dellora
