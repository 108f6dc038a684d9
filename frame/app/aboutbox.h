#pragma once
// The product's about box: the program's version name and version from its program information,
// the maker's telephones, fax, e-mail and web addresses, and its picture.

#include "controls/dialogs/flgdialog.h"
#include "interfaces/host.h"

namespace quillon {

class CAboutBox : public qx::controls::CFlgDialog {
public:
    static constexpr UINT kTemplate = 13022;
    static constexpr UINT kVersion = 1021;
    static constexpr UINT kPicture = 1035;
    static constexpr UINT kMail = 13008;
    static constexpr UINT kSupportMail = 13010;
    static constexpr UINT kWeb = 13016;

    CAboutBox(IFlgInstance* instance, QWidget* parent);

    const std::string& VersionText() const { return m_strVersion; }

protected:
    bool onInitDialog() override;
    void SubclassControls() override;

private:
    std::string m_strVersion;
    qx::com::ComPtr<IFlgInstance> m_pInstance;
};

} // namespace quillon
