#pragma once
// What a test of the whole program needs: an office database made by the product's own creator,
// and a user who gets through the real login window.

#include "frame/app/quillonapp.h"
#include "interfaces/login.h"
#include "platform/ado/com_objects.h"
#include "platform/dbsrv/testing/server_fixture.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtWidgets/QPushButton>

#include <string>
#include <vector>

namespace qx::frame::testing {

// An office database of the product, made by the creator the program hands the login.
inline bool makeOfficeDatabase(quillon::CQuillonApp& program, const std::string& office, const std::string& company)
{
    const auto params = com::ComPtr<IUnknown>(program.Instance()).as<ILoginParams2>();
    com::ComPtr<IProgInfo2> info;
    com::ComPtr<IDbCreator2> creator;
    if (!params || FAILED(params->GetProgInfo(info.put())) || FAILED(params->GetDbCreator(creator.put())))
        return false;
    long v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    com::Bstr version, dbVersion, name, pdmType;
    info->GetVersions(&v1, &v2, &v3, &v4, &version, &dbVersion, &name);
    info->GetPdmType(&pdmType);
    const auto server = ado::wrapConnection(dbsrv::testing::serverConnection());
    return creator->Create(server.get(), office.c_str(), company.c_str(), pdmType.str().c_str(), "true", "nazwa",
                           version.str().c_str(), dbVersion.str().c_str(), VARIANT_FALSE) == S_OK;
}

// A user in front of the program's login window: presses OK (or the button given) on each page as
// soon as it can be pressed.
class LoginUser : public QObject {
public:
    explicit LoginUser(QWidget& window, int buttonId = IDOK)
    {
        QObject::connect(&timer_, &QTimer::timeout, this, [&window, buttonId, this] {
            for (auto* button : window.findChildren<QPushButton*>())
                if (ui::controlId(button) == buttonId && button->isVisible() && button->isEnabled()) {
                    ++pressed;
                    titles.push_back(window.windowTitle().toStdString());
                    button->click();
                    return;
                }
        });
        timer_.start(20);
    }
    int pressed = 0;
    // The main window's title at each press.
    std::vector<std::string> titles;

private:
    QTimer timer_;
};

} // namespace qx::frame::testing
