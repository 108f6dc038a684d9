#pragma once
// "vel_numeredit": a document's number, kept by an outside numbering component that formats it
// and decides whether it may be used. The user changes the number part ("(auto)" for automatic
// numbering) and the series after it in place; on leaving the field a number the component
// refuses is replaced by the last good one, and changes that may break the order of documents
// are pointed out. All messages show through the edit's information icon.

#include "controls/cells/copypaste.h"
#include "controls/core/subclasswnd.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/oledatetime.h"

#include <string>

namespace qx::controls {

// The numbering component's interface; the edit relies on the slots it names, the others it
// only passes on from the dialog's messages.
struct IVelNumeracja : IUnknown {
    static constexpr IID iid = qx::base::guid("{AD19E001-97EB-458F-8CFE-5CA2468EB44A}");
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Forward4(LPARAM value) = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT Forward6(WPARAM value) = 0;
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT GetSeriesAllowed(long which, short* allowed) = 0;
    virtual HRESULT SetNumber(long number) = 0;
    virtual HRESULT GetNumber(long* number) = 0;
    virtual HRESULT SetSeries(const char* series) = 0;
    virtual HRESULT GetSeries(qx::com::Bstr* series) = 0;
    virtual HRESULT Forward13(LPARAM value) = 0;
    virtual HRESULT SetDocumentDate(DATE date) = 0;
    virtual HRESULT Forward15(LPARAM value) = 0;
    virtual HRESULT GetText(qx::com::Bstr* text) = 0;
    virtual HRESULT Forward17(LPARAM value) = 0;
    virtual HRESULT SetSeriesShown(short shown) = 0;
    virtual HRESULT GetSeriesShown(short* shown) = 0;
    virtual HRESULT IsAccepted(long* accepted) = 0;
    virtual HRESULT Forward21(LPARAM value) = 0;
    virtual HRESULT Release22() = 0;
    virtual HRESULT Reset23() = 0;
    virtual HRESULT NextAutoNumber(long* number) = 0;
};
constexpr CLSID CLSID_VelNumeracja = qx::base::guid("{D7ACA423-807A-47D1-80B2-8169D9114FC1}");

// Messages of the dialog to the edit.
constexpr UINT WM_NUM_SETDATE = 0x8009;       // lParam SYSTEMTIME*
constexpr UINT WM_NUM_ACCEPTED = 0x8017;      // lParam long* receives the acceptance
constexpr UINT WM_NUM_FORWARD6AND4 = 0x8018;
constexpr UINT WM_NUM_SETNUMBER = 0x8019;     // wParam the number
constexpr UINT WM_NUM_GETNUMBER = 0x801A;     // lParam long*
constexpr UINT WM_NUM_SETSERIES = 0x801B;     // lParam the series text
constexpr UINT WM_NUM_GETSERIES = 0x801C;     // lParam Bstr*
constexpr UINT WM_NUM_FORWARD21 = 0x801D;
constexpr UINT WM_NUM_RELEASE = 0x801E;
constexpr UINT WM_NUM_FORWARD15 = 0x801F;
constexpr UINT WM_NUM_FORWARD17 = 0x8020;
constexpr UINT WM_NUM_FORWARD13 = 0x8021;
constexpr UINT WM_NUM_AUTO = 0x802E;
constexpr UINT WM_NUM_RESET = 0x802F;
constexpr UINT WM_NUM_SETCOMPONENT = 0x8033;  // lParam IUnknown* of a numbering component
constexpr UINT WM_NUM_NEXTAUTO = 0x8036;

class QV_EXPORT CNumerEdit : public CSubclassWnd, public CCopyPasteImpl<CNumerEdit> {
public:
    CNumerEdit();
    ~CNumerEdit() override;

    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;

    std::string GetCopyText() override;
    void PasteText(const std::string& text) override;
    void OnClear() override;

    long Number() const { return m_nNumber; }
    const std::string& Series() const { return m_strSeries; }
    bool SeriesShown() const { return m_bSeriesShown; }

private:
    bool OnMessage(qx::ui::MessageEvent& m);
    void RefreshText();
    void TakeComponent(IUnknown* component);
    int NumberEnd() const;
    bool HasSeriesPart() const;
    void OnEditKey(char32_t ch, bool forwardDelete);
    void EditNumber(char32_t ch, bool forwardDelete, int start, int end);
    void EditSeries(char32_t ch, int start, int end);
    void SetNumberDigits(const std::string& digits);
    void AcceptanceCheck();
    void OnDocumentDate(const com::OleDateTime& date);
    void ShowNextNumber();
    void ShowMessage(const std::string& message);
    void ShowMessageNow(const std::string& message);
    void Select(int start, int end);

    std::string m_strSeries;
    std::string m_strLastSeries;
    long m_nNumber = 0;
    long m_nLastNumber = 0;
    bool m_bSeriesAllowed = false;
    bool m_bSeriesShown = false;
    bool m_bLastSeriesShown = false;
    com::OleDateTime m_date = com::OleDateTime::null();
    com::OleDateTime m_datePrev = com::OleDateTime::null();
    bool m_bNoDate = true;
    // Disabled by this edit for want of a component; only then does a component enable it again.
    bool m_bDisabledForError = false;
    int m_nRejected = 0;
    qx::com::ComPtr<IVelNumeracja> m_pNumeracja;
};

QV_EXPORT void NumereditSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
