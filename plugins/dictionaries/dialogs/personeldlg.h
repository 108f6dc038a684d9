#pragma once
// The dialog of a program user: names, identifier, the active box, the password, and two pages of
// rights (this program's and the sibling programs'), and the dialog that changes the password.

#include "framework/plugin/object/objpropertydlg.h"
#include "plugins/dictionaries/dialogs/rightslist.h"

#include <memory>

namespace qx::dellora {

class CCoQvSlPersonel;

// A page of rights: this program's (kUprawnienia) or the sibling programs' (kUprawnieniaQX), the
// latter filtered by the programs ticked above the list.
class CSlPersonelRightsPage : public qx::flg::CFlgObjectPropertyPage {
public:
    CSlPersonelRightsPage(CCoQvSlPersonel* user, long which);
    std::string GetCaption() override;
    CRightsList& List() { return m_list; }
    // The program mask of the ticked filters.
    long ProgramMask() const;

protected:
    void SubclassControls() override;
    void AddFlexConstraints() override;
    void OnLoadData(qx::controls::CFlgDataExchange& dx) override;
    void OnSaveData(qx::controls::CFlgDataExchange& dx) override;

private:
    void Requery();
    CCoQvSlPersonel* m_pUser;
    long m_nWhich;
    CRightsList m_list;
};

class CSlPersonelDlg : public qx::flg::CFlgObjectPropertyDlg {
public:
    CSlPersonelDlg(CCoQvSlPersonel* user, QWidget* parent);
    ~CSlPersonelDlg() override;
    void ChangePassword();
    CSlPersonelRightsPage& RightsPage(long which);
    // OK: the dialog and its pages into the user, then his save.
    bool HandleApply() override;

protected:
    bool onInitDialog() override;
    // The tabs and their lists take what the dialog grows by; the buttons keep to its corner.
    void AddFlexConstraints() override;
    void OnLoadData(qx::controls::CFlgDataExchange& dx) override;
    void OnSaveData(qx::controls::CFlgDataExchange& dx) override;

private:
    void FillIdentifierFromInitials();
    CCoQvSlPersonel* m_pUser;
    std::unique_ptr<CSlPersonelRightsPage> m_pProgramRights;
    std::unique_ptr<CSlPersonelRightsPage> m_pSiblingRights;
};

// The new password typed twice; the old one too where the user changes his own. OK stores the new
// one in the user object, scrambled.
class CZmianaHaslaDlg : public qx::controls::CFlgDialog {
public:
    CZmianaHaslaDlg(CCoQvSlPersonel* user, QWidget* parent);

protected:
    void SubclassControls() override;
    void OnSaveData(qx::controls::CFlgDataExchange& dx) override;

private:
    CCoQvSlPersonel* m_pUser;
};

} // namespace qx::dellora
