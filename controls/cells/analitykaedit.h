#pragma once
// "vel_analitykaedit": the code of an analytic account, digits and capital letters. Small letters
// become capitals, everything else typed is dropped. On F7 an empty field asks the host's
// analytic-code service for a code. The dialog tells the edit its host, the identifier it works
// for, the longest code and a context with message 0x8035; without the service the field is
// read-only.

#include "controls/cells/validedit.h"
#include "interfaces/host.h"
#include "platform/com/com_ptr.h"
#include "platform/com/variant.h"

namespace qx::controls {

constexpr UINT WM_VEL_ANALITYKA = 0x8035; // wParam: VEL_ANALITYKA_INFO*

struct VEL_ANALITYKA_INFO {
    IUnknown* pHost = nullptr;
    long nMaxLen = 0;
    long nId = 0;
    long nUnused = 0;
    qx::com::Variant vContext;
};

// The analytic-code service, a component outside the system: slot 3 gives a code for an
// identifier and a context.
struct IVelAnalitykaCode : IUnknown {
    static constexpr IID iid = qx::base::guid("{D92C144A-CCFC-44F6-84ED-A6705DDAAF88}");
    virtual HRESULT GetCode(IFlgInstance* instance, long id, const qx::com::Variant& context, BOOL flag,
                            qx::com::Bstr* code) = 0;
};
constexpr CLSID CLSID_VelAnalitykaCode = qx::base::guid("{1C40726B-E643-49E7-BD49-2523343B352D}");

// The longest code limits what the user types and pastes, as an edit's text limit does: a text the
// program sets is shown whole, and a shorter limit leaves the text there is.
class QV_EXPORT CVelAnalitykaEdit : public CVelValidEdit {
public:
    ~CVelAnalitykaEdit() override;
    // The edit restricts what is typed and checks nothing.
    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;
    bool Validate(const std::string&, std::string&, std::string&) override { return true; }

private:
    void OnSettings(const VEL_ANALITYKA_INFO& info);
    void Complete(bool flag);
    // The line edit's own limit, never below the text it holds.
    void FitLimit(int textLength);

    QMetaObject::Connection m_limitWatch;

    qx::com::ComPtr<IFlgInstance> m_pInstance;
    long m_nAnalyticId = 0;
    long m_nMaxLen = 0;
    qx::com::Variant m_vContext;
};

QV_EXPORT void AnalitykaeditSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
