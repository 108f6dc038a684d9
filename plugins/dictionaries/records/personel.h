#pragma once
// A program user with his rights in this program and in the sibling programs. The head of the
// office (key 1) cannot be deleted or copied; only he opens a user's dialog.

#include "plugins/dictionaries/records/recordhelpers.h"

namespace qx::dellora {

struct IQvSlPersonel : IUnknown {
    static constexpr IID iid = qx::base::guid("{95237502-E40F-4A80-9ECC-74627E4294DA}");
};

enum PersonelDefinition : long { kPersonel = 0, kUprawnienia = 1, kUprawnieniaQX = 2 };

class CCoQvSlPersonel : public qx::flg::CComFlgObject, public IQvSlPersonel {
public:
    static constexpr CLSID clsid = qx::base::guid("{C02C7BB1-3A83-4D54-A448-87178D921563}");

    CCoQvSlPersonel();
    CLSID GetObjectClsid() const override { return clsid; }

    HRESULT NewCopy(IUnknown* factory, const qx::com::Variant& sourceKey) override;
    HRESULT CanDelete() override;
    int DoModal(QWidget* parent) override;

    // The rights of one recordset (kUprawnienia or kUprawnieniaQX) as a rights page saves them:
    // Clear marks every row to go, Grant keeps or adds the row of a right. Only the recordsets
    // cleared since the last save are pruned when the user is saved.
    HRESULT RightsClear(long which);
    HRESULT RightsGrant(const qx::com::Variant& right, long which);
    // S_OK with the right's row current; S_FALSE no rows; E_FAIL no row of that right.
    HRESULT RightsLocate(const qx::com::Variant& right, long which);

    // Stores the new password as the scrambler encodes it (the empty one as the empty text: no
    // password).
    HRESULT SetPassword(const std::string& newPassword);

    bool IsHeadUser();
    // A new user, a copy of another too: he is offered every right.
    bool IsFreshUser() const { return State() == qx::flg::FLG_STATE_NEW; }

protected:
    IUnknown* findInterface(REFIID iid) override;
    HRESULT OnNew(const qx::com::Variant& params) override;
    HRESULT OnNewCopy(const qx::com::Variant& sourceKey) override;
    HRESULT OnValidate() override;
    HRESULT OnSaved() override;

private:
    void PruneRights(long which);
    bool m_bCleared[3] = {false, false, false};
};

} // namespace qx::dellora
