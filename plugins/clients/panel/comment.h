#pragma once
// A comment about a client: its record, whose saver becomes its user, and its dialog.

#include "framework/plugin/object/comflgobject.h"
#include "framework/plugin/object/objectdlg.h"
#include "plugins/clients/common/classes.h"

struct IKomentarz : IUnknown {
    static constexpr IID iid = qx::entara::kKomentarz.iid;
};

namespace qx::entara {

enum CommentIds : UINT { kCommentDialog = 1048, kCommentText = 1231, kCommentPanel = 1167 };

// Rights to add, change and delete a comment.
inline constexpr long kRightCommentAdd = 1041;
inline constexpr long kRightCommentEdit = 1042;
inline constexpr long kRightCommentDelete = 1043;

class CCoKomentarz : public flg::CComFlgObject, public IKomentarz {
public:
    static constexpr CLSID clsid = kKomentarz.clsid;

    CCoKomentarz();

    CLSID GetObjectClsid() const override { return clsid; }

protected:
    IUnknown* findInterface(REFIID iid) override;
    // The context is the client's identifier.
    HRESULT OnNew(const com::Variant& client) override;
    HRESULT OnValidate() override;
    int DoModal(QWidget* parent) override;

private:
    // The logged-in user; kNoneId when the host does not say.
    long CurrentUser();
};

class CKomentarzDlg : public flg::CFlgObjectDlg {
public:
    CKomentarzDlg(flg::CComFlgObject* record, QWidget* parent);

    void AddFlexConstraints() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;
};

} // namespace qx::entara
